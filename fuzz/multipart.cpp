// The newsroom's multipart/form-data reader (tips with pictures arrive this
// way): the boundary read from a content type, the body fed in pieces of the
// sizes the input asks for, and the same body read whole, which must agree.
#include "FuzzInput.h"
#include "newsroom/src/MultipartParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // First byte: the size of the pieces; then the content type, a NUL, the body.
    std::size_t pieceSize = data[0] + 1;
    auto parts = fuzz::pieces(fuzz::textOf(data + 1, size - 1), 2);
    std::string contentType = parts.size() > 1 ? parts[0] : "multipart/form-data; boundary=fuzz";
    const std::string& body = parts.back();

    auto boundary = newsroom::MultipartParser::boundaryOf(contentType);
    if (!boundary) {
        return 0;
    }
    newsroom::MultipartParser pieces(*boundary);
    for (std::size_t start = 0; start < body.size(); start += pieceSize) {
        if (!pieces.feed(std::string_view(body).substr(start, pieceSize))) {
            break;
        }
    }
    auto fed = pieces.finish();
    auto whole = newsroom::MultipartParser::parse(body, *boundary);
    if (fed.ok() != whole.ok() || fed.parts.size() != whole.parts.size()) {
        __builtin_trap();  // the pieces' sizes changed what was read
    }
    for (std::size_t index = 0; index < fed.parts.size(); ++index) {
        if (fed.parts[index].content != whole.parts[index].content ||
            fed.parts[index].name != whole.parts[index].name) {
            __builtin_trap();
        }
    }
    return 0;
}
