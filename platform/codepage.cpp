/*
 * Converts text between UTF-8 and the cp866 and cp1251 code pages through iconv, and checks,
 * counts and cuts UTF-8 text. Each public converter keeps one thread_local Converter per
 * direction, so an iconv handle, which holds conversion state, is opened on a thread's first call
 * and is never shared between threads. Converter::convert drains the input through a fixed buffer.
 * ansiFileTextToUtf8 uses isValidUtf8 to choose between passing the bytes through and converting
 * them from cp1251.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kelm {
namespace {

// One iconv conversion of a whole text. Characters the target lacks and
// invalid input bytes become '?', so a conversion never fails as a whole.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        // iconv_open signals failure with (iconv_t)-1, not a null handle. The throw leaves the
        // caller's thread_local unbuilt, so the next call tries to open it again.
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv lacks the conversion ") + from +
                                     " -> " + to);
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view input)
    {
        // Null buffers return the handle to its initial shift state, so nothing left over from an
        // earlier text on this thread carries over.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        std::string output;
        output.reserve(input.size() * 2);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result == static_cast<std::size_t>(-1)) {
                // E2BIG only means the buffer filled. Its bytes are already kept, so the next
                // round resumes at in.
                if (errno == E2BIG) {
                    continue;
                }
                // EILSEQ or EINVAL: skip the offending character.
                output.push_back('?');
                // Without stepping past the bad input, iconv would stop at the same byte again and
                // the loop would never end.
                skipCharacter(in, inLeft);
            }
        }
        return output;
    }

private:
    static void skipCharacter(char*& in, std::size_t& inLeft)
    {
        // In UTF-8 input skip the whole sequence, else one byte.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(*in);
        // For "a\xFF" "b", the lead 0xFF is followed by 'b', which is no continuation byte, so one
        // byte is skipped and the result is "a?b".
        if (lead >= 0xC0) {
            while (length < inLeft && length < 4 &&
                   (static_cast<unsigned char>(in[length]) & 0xC0) == 0x80) {
                ++length;
            }
        }
        in += length;
        inLeft -= length;
    }

    iconv_t handle_;
};

}  // namespace

std::string oemToUtf8(std::string_view oem)
{
    thread_local Converter converter("UTF-8", "CP866");
    return converter.convert(oem);
}

std::string utf8ToOem(std::string_view utf8)
{
    thread_local Converter converter("CP866", "UTF-8");
    return converter.convert(utf8);
}

std::string ansiToUtf8(std::string_view ansi)
{
    thread_local Converter converter("UTF-8", "CP1251");
    return converter.convert(ansi);
}

std::string ansiFileTextToUtf8(std::string_view bytes)
{
    // ASCII passes the check unchanged. In cp1251 "Москва", the lead 0xCC is followed by 0xEE,
    // which is no continuation byte, so that text goes to ansiToUtf8.
    return isValidUtf8(bytes) ? std::string(bytes) : ansiToUtf8(bytes);
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // For "\xC0\xAF", 0xC0 starts a two-byte form with payload 0 and 0xAF adds 0x2F. Since
        // 0x2F is below kSmallest[2] = 0x80, the overlong '/' is rejected. Bytes 0x80 to 0xBF and
        // 0xF8 to 0xFF start nothing and reach the else.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Indexed by sequence length, each entry is the least code point that needs that many
        // bytes; entries 0 and 1 are never read.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;  // overlong form, beyond Unicode, or a surrogate
        }
        i += length;
    }
    return true;
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

std::string utf8Truncate(std::string_view text, std::size_t maxChars)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Reaching a lead byte with count == maxChars means maxChars characters lie before i.
            // For "Москва" and 3, the fourth lead byte sits at i = 6, giving "Мос".
            if (count == maxChars) {
                return std::string(text.substr(0, i));
            }
            ++count;
        }
    }
    return std::string(text);
}

}  // namespace kelm
