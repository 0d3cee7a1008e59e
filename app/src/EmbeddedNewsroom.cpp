/*
 * Owns a Newsroom built on a content folder, with its services installed at construction. Starting
 * it listens on a free loopback port and maps every deployment host, plus the newsroom's own host
 * names, to that port; the destructor stops it.
 */
#include "app/src/EmbeddedNewsroom.h"

#include <cstdlib>
#include <filesystem>

#include "app/src/DeploymentHosts.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/NewsroomServices.h"

EmbeddedNewsroom::EmbeddedNewsroom(std::string contentDirectory, const std::string& dataDirectory)
    : _newsroom(std::make_unique<newsroom::Newsroom>(std::move(contentDirectory))) {
    newsroom::installServices(*_newsroom, dataDirectory);
}

EmbeddedNewsroom::~EmbeddedNewsroom() { _newsroom->stop(); }

bool EmbeddedNewsroom::start() {
    if (!_newsroom->start(0, "127.0.0.1")) {
        return false;
    }
    DeploymentHosts::mapTo("127.0.0.1", _newsroom->port(), _newsroom->hostNames());
    return true;
}

int EmbeddedNewsroom::port() const { return _newsroom->port(); }

std::string EmbeddedNewsroom::locateContent() {
    if (const char* fromEnvironment = std::getenv("VELA_NEWSROOM_CONTENT"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::error_code failure;
    // On Linux, /proc/self/exe gives the program's own path. If it cannot be read, only the
    // environment and the default are used. A candidate found is normalized so its ".." is folded.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        for (const char* relative : {"newsroom/content", "../share/vela-morvik/newsroom"}) {
            std::filesystem::path candidate = program.parent_path() / relative;
            if (std::filesystem::is_directory(candidate, failure)) {
                return candidate.lexically_normal().string();
            }
        }
    }
    return newsroom::Newsroom::defaultContentDirectory();
}
