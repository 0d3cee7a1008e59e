// The tip's multipart body: byte for byte as the newsroom expects it, and
// sound whatever the reader typed or picked, boundary text included.

#include "Classes/services/TipUsPost.h"

#include <gtest/gtest.h>

#include "newsroom/src/MultipartParser.h"
#include "platform/foundation/FileManager.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::Data;
using platform::Value;

namespace {

// The body as the request sends it, read from its stream.
std::string streamed(const platform::URLRequest& request) {
    platform::HTTPBodyStream::Reader reader(request.HTTPBodyStream());
    std::string body;
    char piece[1000];
    while (std::size_t count = reader.read(piece, sizeof piece)) {
        body.append(piece, count);
    }
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(request.HTTPBodyStream().length(), body.size());
    return body;
}

std::string text(const Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TipUsPostTest : public ::testing::Test {
protected:
    TemporaryHome home;
    TestEnvironment environment;

    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = platform::FileManager::join(home.path(), name);
        EXPECT_TRUE(platform::FileManager::writeAtomically(path, bytes));
        return path;
    }
};

TEST_F(TipUsPostTest, TheBodyOfTextPhotoAndVideoPartsIsWrittenByteForByte) {
    std::string movie = writeFile("clip 1.mov", std::string("MOV\0\r\nDATA", 10));
    Value fields = Value::dictionary();
    fields.set("name", "Kari");
    fields.set("image", TipUsPost::imageField(Data{0xFF, 0xD8, 0x00, 0x0D, 0x0A, 0xFF, 0xD9}, "fromiPhone.jpg"));
    fields.set("video", TipUsPost::fileField("file://" + movie));

    // The dictionary yields its keys in their sorted order.
    std::string expected =
        "--dfaASD56XBdY8Gch\r\n"
        "Content-Disposition: form-data; name=\"image\"; filename=\"fromiPhone.jpg\"\r\n"
        "Content-Type: image/jpg\r\n\r\n" +
        std::string("\xFF\xD8\x00\x0D\x0A\xFF\xD9", 7) +
        "\r\n"
        "--dfaASD56XBdY8Gch\r\n"
        "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
        "Kari\r\n"
        "--dfaASD56XBdY8Gch\r\n"
        "Content-Disposition: form-data; name=\"video\"; filename=\"clip 1.mov\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("MOV\0\r\nDATA", 10) +
        "\r\n"
        "--dfaASD56XBdY8Gch--\r\n";
    EXPECT_EQ(text(TipUsPost::dataForPOSTWithDictionary(fields, TipUsPost::boundary)), expected);
    EXPECT_EQ(TipUsPost::boundaryForFields(fields), "dfaASD56XBdY8Gch");
    EXPECT_EQ(text(TipUsPost::dataForPOSTWithDictionary(Value::dictionary(), "B")), "--B--\r\n");
}

// Whatever the reader typed reaches the parser whole: quotation marks, line
// breaks, NUL, long texts, and the boundary itself with or without the line
// break that would make it a delimiter.
TEST_F(TipUsPostTest, ValuesAndFilesHoldingTheBoundaryLeaveTheBodySound) {
    const std::string delimiterLike = "before\r\n--dfaASD56XBdY8Gch--\r\nafter";
    std::string movie = writeFile("clip.mp4", "movie\r\n--dfaASD56XBdY8Gch-1\r\nmore");
    Value fields = Value::dictionary();
    fields.set("name", "Ola \"Quote\" Nordmann\r\nSecond line");
    fields.set("text", std::string("nul\0inside", 10) + std::string(10000, 'x'));
    fields.set("phone", delimiterLike);
    fields.set("video", TipUsPost::fileField("file://" + movie));
    fields.set("app", "dfaASD56XBdY8Gch-2");

    std::string boundary = TipUsPost::boundaryForFields(fields);
    EXPECT_NE(boundary, TipUsPost::boundary);
    platform::URLRequest request;
    ASSERT_TRUE(TipUsPost::requestForFields("http://tips.vela.test/tips/upload", fields, request));
    EXPECT_EQ(request.HTTPMethod(), "POST");
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + boundary);

    EXPECT_TRUE(request.HTTPBody().empty()) << "the body is sent from its stream";
    std::string sent = streamed(request);
    EXPECT_EQ(sent, text(TipUsPost::dataForPOSTWithDictionary(fields, boundary)));
    auto read = newsroom::MultipartParser::parse(sent, boundary);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.parts.size(), 5u);
    for (const auto& part : read.parts) {
        if (part.name == "video") {
            EXPECT_EQ(part.content, "movie\r\n--dfaASD56XBdY8Gch-1\r\nmore");
            EXPECT_EQ(part.filename, "clip.mp4");
        } else {
            EXPECT_EQ(part.content, fields[part.name].string()) << part.name;
        }
    }
}

// The video is searched for the boundary a piece at a time: one lying
// across two pieces is found all the same.
TEST_F(TipUsPostTest, ABoundaryAcrossTwoPiecesOfAVideoIsFound) {
    for (std::size_t at : {std::size_t(0), std::size_t(256 * 1024 - 7), std::size_t(256 * 1024), std::size_t(600000)}) {
        SCOPED_TRACE(at);
        std::string bytes(700000, 'v');
        bytes.replace(at, 16, TipUsPost::boundary);
        Value fields{{"name", "Kari"}, {"video", TipUsPost::fileField("file://" + writeFile("long.mp4", bytes))}};
        EXPECT_EQ(TipUsPost::boundaryForFields(fields), std::string(TipUsPost::boundary) + "-1");
    }
}

// What the reader is told follows what is known of the tip: never "failed"
// for one the desk may have kept, never "sent" for one it did not answer.
TEST_F(TipUsPostTest, TheAlertSaysWhatIsKnownOfTheTip) {
    using platform::URLError;
    struct Case {
        int status;
        std::optional<URLError> error;
        std::string title;
    };
    const Case cases[] = {
        {200, std::nullopt, "Your message has been sent"},
        {413, std::nullopt, "The attachment is too large"},
        {400, std::nullopt, "Message sending failed"},
        {500, std::nullopt, "Message sending failed"},
        {0, URLError(URLError::TimedOut, "u"), "Your message may have been sent"},
        {0, URLError(URLError::NetworkConnectionLost, "u"), "Your message may have been sent"},
        {0, URLError(URLError::CannotConnectToHost, "u"), "Message sending failed"},
        {0, URLError(URLError::CannotFindHost, "u"), "Message sending failed"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.status);
        EXPECT_EQ(TipUsPost::alertTitleFor(example.status, example.error), example.title);
    }
}

TEST_F(TipUsPostTest, ATipsIdIsTheSameForTheSameFieldsAndSaltOnly) {
    Value fields{{"name", "Kari"}, {"text", "Ferry"}};
    Value other{{"name", "Kari"}, {"text", "Ferry aground"}};
    EXPECT_EQ(TipUsPost::tipIdFor(fields, "s1"), TipUsPost::tipIdFor(fields, "s1"));
    EXPECT_NE(TipUsPost::tipIdFor(fields, "s1"), TipUsPost::tipIdFor(fields, "s2"));
    EXPECT_NE(TipUsPost::tipIdFor(fields, "s1"), TipUsPost::tipIdFor(other, "s1"));
}

TEST_F(TipUsPostTest, AMissingVideoFileMakesNoRequest) {
    Value fields{{"name", "Kari"}, {"video", TipUsPost::fileField("file:///nowhere/clip.mov")}};
    platform::URLRequest request;
    EXPECT_FALSE(TipUsPost::requestForFields("http://tips.vela.test/tips/upload", fields, request));
}

}  // namespace
