// textvw FILE: edits one plain-text file and ends with status 0 when the
// window is closed; a file that exists but cannot be read ends it with
// status 1, a wrong command line with status 2.

#include <QApplication>
#include <clocale>
#include <cstdio>

#include "app/textvw/editor_window.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: textvw FILE\n", stderr);
        return 2;
    }
    kelm::textvw::EditorWindow window(arguments.at(1));
    if (!window.load()) {
        return 1;  // nothing was edited; the caller keeps its file as it was
    }
    window.show();
    QApplication::exec();
    return 0;
}
