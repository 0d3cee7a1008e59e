/*
 * Turns a Fault into a changed answer in two stages. apply rewrites the service's Response
 * (status, body, type or headers), then write copies it into the httplib answer and chooses how it
 * goes out: whole, cut off after half under a larger declared length, or repeated in chunks until
 * stopping reports true or the client goes away. serverError and redirectToItself build complete
 * answers that replace the service's own. Down, Slow, Held and RedirectLoop change nothing in
 * either stage.
 */
#include "newsroom/src/FaultyAnswer.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace newsroom {

namespace {

// The same bytes every time, so that a failure they cause can be repeated.
std::string garbageBytes(std::size_t length) {
    std::string bytes(length, '\0');
    // A fixed starting state, so equal lengths always give equal bytes; each byte is the low eight
    // bits of the state after one xorshift step.
    std::uint32_t state = 0x9E3779B9u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

// A well-formed answer of another kind than `body`: a clip feed, or a
// property list where a feed was asked for.
Response documentOfAnotherKind(const std::string& body) {
    // Any body without "<rss" (HTML, JSON, a plist, an empty body) becomes a five-item RSS feed;
    // only an RSS body becomes a plist.
    if (body.find("<rss") == std::string::npos) {
        std::string feed =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
            "<title>Klipp</title>\n";
        for (int clip = 1; clip <= 5; ++clip) {
            // Clips 1 to 5 get ids 900001 to 900005, used in both link and guid.
            std::string id = std::to_string(900000 + clip);
            feed += "<item><title>Klipp " + std::to_string(clip) + "</title><link>http://webtv.vela.test/klipp/" + id +
                    "</link><description>Et klipp</description><pubDate>Tue, 04 Sep 2012 10:00:00 GMT</pubDate>"
                    "<guid>" +
                    id + "</guid><category>Siste</category></item>\n";
        }
        return Response::withBody(feed + "</channel></rss>\n", "application/rss+xml");
    }
    return Response::withBody(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>title</key><string>Klipp</string></dict></plist>\n",
        "application/x-plist");
}

// The body, then the body again, until the client hangs up or the newsroom stops.
void writeEndlessly(const Response& response, const std::string& contentType, std::function<bool()> stopping,
                    httplib::Response& out) {
    out.status = 200;
    // An empty body becomes 4096 blanks, so each round writes something. The shared copy keeps the
    // bytes alive for the provider, which httplib calls after this function has returned.
    auto body = std::make_shared<std::string>(response.body.empty() ? std::string(4096, ' ') : response.body);
    out.set_chunked_content_provider(contentType, [body, stopping](size_t, httplib::DataSink& sink) {
        // Returning false ends the stream, either once stopping() is true or once a write fails
        // because the client hung up; the offset is ignored, so each call sends the whole body
        // again.
        return !stopping() && sink.write(body->data(), body->size());
    });
}

}  // namespace

Response FaultyAnswer::serverError() {
    return Response::withBody("<html><body><h1>500 Internal Server Error</h1></body></html>",
                              "text/html; charset=utf-8", 500);
}

Response FaultyAnswer::redirectToItself(const Request& request) {
    Response response = Response::withBody("<html><body><h1>302 Found</h1></body></html>", "text/html; charset=utf-8",
                                           302);
    // Built from the request's own host and target, so the new address is exactly the one asked
    // for.
    response.headers.set("Location", "http://" + request.host + request.target());
    return response;
}

void FaultyAnswer::write(const Response& response, const Fault& fault, std::function<bool()> stopping,
                         httplib::Response& out) {
    out.status = response.status;
    for (const auto& [name, value] : response.headers.fields()) {
        out.set_header(name, value);
    }
    // A response with no content type is sent as application/octet-stream.
    std::string contentType = response.contentType.empty() ? "application/octet-stream" : response.contentType;
    if (fault.kind == Fault::Kind::Endless) {
        writeEndlessly(response, contentType, std::move(stopping), out);
        return;
    }
    // Every kind except Endless and CutOff sends the body as it stands, already changed by apply.
    if (fault.kind != Fault::Kind::CutOff) {
        out.set_content(response.body, contentType);
        return;
    }
    // Promise more than there is, send the first half, hang up.
    auto body = std::make_shared<std::string>(response.body);
    // A 100-byte body declares 1124 bytes and sends 50; the provider then returns false, so the
    // connection ends short of the promised length. A one-byte body sends nothing at all.
    std::size_t declared = body->size() + 1024;
    std::size_t sent = body->size() / 2;
    out.set_content_provider(declared, contentType, [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset < sent) {
            sink.write(body->data() + offset, sent - offset);
        }
        return false;
    });
}

void FaultyAnswer::apply(const Fault& fault, Response& response) {
    switch (fault.kind) {
        case Fault::Kind::ServerError:
            // Replaces the whole answer, headers included.
            response = serverError();
            break;
        case Fault::Kind::Truncated:
            // Odd sizes round down (101 → 50); set_content later sizes the answer from this
            // shorter body.
            response.body.resize(response.body.size() / 2);
            break;
        case Fault::Kind::Garbage:
            response.status = 200;
            // Length clamped to 512–65536: a 100-byte body gets 512 garbage bytes, a 1 MB body
            // 65536. The content type and headers stay.
            response.body = garbageBytes(std::clamp<std::size_t>(response.body.size(), 512, 64 * 1024));
            break;
        case Fault::Kind::NoLastModified:
            response.headers.remove("Last-Modified");
            break;
        case Fault::Kind::WrongKind: {
            Response other = documentOfAnotherKind(response.body);
            response.status = 200;
            // Only status, body and content type come from the substitute; the original headers
            // stay.
            response.body = std::move(other.body);
            response.contentType = other.contentType;
            break;
        }
        // None, Down, Slow, Held, RedirectLoop, CutOff and Endless leave the response as it is
        // here.
        default:
            break;
    }
}

}  // namespace newsroom
