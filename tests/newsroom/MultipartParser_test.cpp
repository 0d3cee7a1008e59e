#include "newsroom/src/MultipartParser.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

using newsroom::MultipartParser;

namespace {

const std::string sound =
    "preamble to ignore\r\n"
    "--XYZ\r\n"
    "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
    "Kari --XYZ inside, not after a line break\r\n"
    "--XYZ  \r\n"
    "content-disposition: form-data; name=\"video\"; filename=\"a \\\"b\\\".mov\"\r\n"
    "Content-Type: application/octet-stream\r\n\r\n"
    "\r\n\r\n--XY\r\n\r\n"
    "--XYZ--\r\n"
    "epilogue";

TEST(MultipartParserTest, ASoundBodyGivesItsPartsWhetherFedWholeOrByteByByte) {
    for (std::size_t piece : {sound.size(), std::size_t(1), std::size_t(7)}) {
        SCOPED_TRACE(piece);
        MultipartParser parser("XYZ");
        for (std::size_t at = 0; at < sound.size(); at += piece) {
            ASSERT_TRUE(parser.feed(std::string_view(sound).substr(at, piece)));
        }
        auto read = parser.finish();
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.parts.size(), 2u);
        EXPECT_EQ(read.parts[0].name, "name");
        EXPECT_EQ(read.parts[0].content, "Kari --XYZ inside, not after a line break");
        EXPECT_EQ(read.parts[1].name, "video");
        EXPECT_EQ(read.parts[1].filename, "a \"b\".mov");
        EXPECT_EQ(read.parts[1].contentType, "application/octet-stream");
        EXPECT_EQ(read.parts[1].content, "\r\n\r\n--XY\r\n");
    }
}

TEST(MultipartParserTest, BodiesItCannotReadAreRefusedWithoutParts) {
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"no closing delimiter", "--XYZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nvalue\r\n"},
        {"a value cut off", "--XYZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nval"},
        {"no delimiter at all", "name=Kari"},
        {"a part without a name", "--XYZ\r\nContent-Type: text/plain\r\n\r\nvalue\r\n--XYZ--\r\n"},
        {"a part that is no form-data", "--XYZ\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nv\r\n--XYZ--\r\n"},
        {"text after a delimiter", "--XYZ junk\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nv\r\n--XYZ--\r\n"},
        {"headers that never end", "--XYZ\r\nContent-Disposition: form-data; name=\"a\"\r\n"},
    };
    for (const Case& c : cases) {
        auto read = MultipartParser::parse(c.body, "XYZ");
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_TRUE(read.parts.empty()) << c.what;
    }
}

TEST(MultipartParserTest, TheBoundaryComesFromAFormDataContentTypeOnly) {
    EXPECT_EQ(MultipartParser::boundaryOf("multipart/form-data; boundary=dfaASD56XBdY8Gch"), "dfaASD56XBdY8Gch");
    EXPECT_EQ(MultipartParser::boundaryOf("Multipart/Form-Data; charset=utf-8; boundary=\"a b\""), "a b");
    EXPECT_EQ(MultipartParser::boundaryOf("multipart/form-data"), std::nullopt);
    EXPECT_EQ(MultipartParser::boundaryOf("application/x-www-form-urlencoded; boundary=x"), std::nullopt);
    EXPECT_EQ(MultipartParser::boundaryOf("multipart/form-data; boundary=" + std::string(71, 'b')), std::nullopt);
}

}  // namespace

namespace {

// A part longer than the parser holds goes to a file in the spool folder as it
// arrives; a short one stays in memory. Either reads back byte for byte, and
// a part's file goes with the last part that holds it.
TEST(MultipartParserTest, LongPartsAreWrittenToTheSpoolFolderAsTheyArrive) {
    std::string folder = (std::filesystem::temp_directory_path() / "vela-spool-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    std::string longContent(MultipartParser::longestHeldPart + 1, '\0');
    for (std::size_t i = 0; i < longContent.size(); ++i) {
        longContent[i] = static_cast<char>(i * 31);
    }
    const std::pair<std::string, bool> cases[] = {
        {std::string(MultipartParser::longestHeldPart, 's'), false},
        {longContent, true},
    };
    for (const auto& [content, spooled] : cases) {
        SCOPED_TRACE(content.size());
        std::string body = "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n\r\n" + content +
                           "\r\n--B--\r\n";
        MultipartParser parser("B");
        parser.spoolTo(folder);
        for (std::size_t at = 0; at < body.size(); at += 4096) {
            ASSERT_TRUE(parser.feed(std::string_view(body).substr(at, 4096)));
        }
        auto read = parser.finish();
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.parts.size(), 1u);
        EXPECT_EQ(read.parts[0].file != nullptr, spooled);
        EXPECT_EQ(read.parts[0].content.empty(), spooled);
        EXPECT_EQ(read.parts[0].size(), content.size());
        EXPECT_TRUE(read.parts[0].bytes() == content);
        EXPECT_EQ(std::filesystem::directory_iterator(folder) != std::filesystem::directory_iterator(), spooled);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the part's file went with the part";
    std::filesystem::remove_all(folder);
}

}  // namespace
