#pragma once

#include <gtest/gtest.h>

#include <string>

#include "helpers/GXDefines.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

// Screens and views of the framework are tested on the main thread, in a
// home of their own, in English, with a fresh application, an upright
// iPhone on system 5.1 and a frozen clock (2012-05-01 10:00 UTC).
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Localization::setLanguage("en"); }

    TemporaryHome home;
    TestEnvironment environment{1'335'866'400};  // after the home: it ends while the home is there
};

// A package of the test's own property lists, in place of the application's
// while it lives; GXDefines reads the package in use.
class TemporaryPackage {
public:
    explicit TemporaryPackage(const TemporaryHome& home) : _path(home.path() + "/package") {
        platform::FileManager::createDirectory(_path);
        copyShippedPictures();
        platform::Bundle::setMainBundlePath(_path);
        GXDefines::sharedGXDefines()->reloadDefinesForTesting();
    }
    ~TemporaryPackage() {
        platform::Bundle::useDefaultMainBundle();
        GXDefines::sharedGXDefines()->reloadDefinesForTesting();
    }
    TemporaryPackage(const TemporaryPackage&) = delete;
    TemporaryPackage& operator=(const TemporaryPackage&) = delete;

    void write(const std::string& name, const platform::Value& dictionary) const {
        ASSERT_TRUE(platform::PropertyList::writeFile(dictionary, _path + "/" + name + ".plist",
                                                      platform::PropertyList::Format::XML));
    }

private:
    // The package's pictures stay available; its property lists are the test's.
    void copyShippedPictures() const {
        auto shipped = platform::Bundle::mainBundle();
        for (const auto& picture : shipped->pathsForResourcesOfType("png")) {
            auto name = picture.substr(picture.find_last_of('/') + 1);
            platform::FileManager::copyItem(picture, _path + "/" + name);
        }
    }

    std::string _path;
};
