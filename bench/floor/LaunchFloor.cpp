// The floor under a launch: what any program that starts as vela-morvik does
// must spend, and nothing of the application. The same libraries are linked
// (and so bound at start), the newsroom inside the program is started, the
// News tab's front page is fetched from it with one libcurl GET, and one
// SQLite file is opened in the home and the page written to it.
//
//   bench_launch_floor --home DIR      (a fresh DIR: cold; again: warm)
//
// bench_launch runs it beside the program's launches.
#include <curl/curl.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/src/EmbeddedNewsroom.h"

namespace {

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

bool fetchFrontPage(int port, std::string& body) {
    std::string connectTo = "m.vela.test:80:127.0.0.1:" + std::to_string(port);
    curl_slist* route = curl_slist_append(nullptr, connectTo.c_str());
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, "http://m.vela.test/");
    curl_easy_setopt(handle, CURLOPT_CONNECT_TO, route);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    curl_slist_free_all(route);
    return code == CURLE_OK && status == 200 && !body.empty();
}

bool storePage(const std::string& home, const std::string& body) {
    sqlite3* db = nullptr;
    std::string path = home + "/floor.sqlite";
    bool stored = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                      SQLITE_OK &&
                  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS page(address TEXT PRIMARY KEY, body BLOB)", nullptr,
                               nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    if (stored) {
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO page(address, body) VALUES('http://m.vela.test/', ?)", -1,
                           &insert, nullptr);
        sqlite3_bind_blob64(insert, 1, body.data(), body.size(), SQLITE_STATIC);
        stored = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return stored;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--home") != 0) {
        std::fprintf(stderr, "usage: bench_launch_floor --home DIR\n");
        return 2;
    }
    EmbeddedNewsroom newsroom;
    if (!newsroom.start()) {
        std::fprintf(stderr, "bench_launch_floor: the newsroom does not start\n");
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string body;
    bool done = fetchFrontPage(newsroom.port(), body) && storePage(argv[2], body);
    curl_global_cleanup();
    if (!done) {
        std::fprintf(stderr, "bench_launch_floor: the page could not be fetched and stored\n");
        return 1;
    }
    return 0;
}
