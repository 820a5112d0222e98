// A stand-in for the text editor in tests: it edits the one file it is given
// in a way the test chose beforehand, through files of the working directory:
//   scripted-edit.log   appended: "=== <argument>\n<content as given>=== end\n"
//   scripted-edit.txt   when present, becomes the new content of the file
//   scripted-edit.exit  when present, the exit status (a number), else 0
// Arguments other than exactly one file name: exit status 2.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool readWholeFile(const std::string& name, std::string& bytes)
{
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    bytes = content.str();
    return true;
}

bool writeWholeFile(const std::string& name, const std::string& bytes, std::ios::openmode mode)
{
    std::ofstream file(name, std::ios::binary | mode);
    file << bytes;
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    const std::string fileName = argv[1];
    std::string content;
    readWholeFile(fileName, content);
    if (!writeWholeFile("scripted-edit.log", "=== " + fileName + "\n" + content + "=== end\n",
                        std::ios::app)) {
        return 3;
    }
    std::string replacement;
    if (readWholeFile("scripted-edit.txt", replacement) &&
        !writeWholeFile(fileName, replacement, std::ios::trunc)) {
        return 4;
    }
    std::string exitText;
    if (readWholeFile("scripted-edit.exit", exitText)) {
        return std::atoi(exitText.c_str());
    }
    return 0;
}
