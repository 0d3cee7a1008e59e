/*
 * Checks how the program picks its language, how it looks up localized text, and how the
 * strings-table parser reads files. Language choice is tested from a locale string, then from the
 * LANGUAGE, LC_ALL, LC_MESSAGES and LANG variables. Lookup falls back from the chosen language's
 * table to English and then to the key itself. The fixture changes process-wide state: the current
 * language, the main bundle and environment variables. TearDown puts all of these back, so each
 * test must change variables through setEnvironment.
 */
#include "platform/foundation/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "support/TemporaryHome.h"

using platform::Bundle;
using platform::FileManager;
using platform::Localization;
using platform::StringsTable;

namespace {

// Fixture for tests that change global state; the StringsTable tests below use plain TEST because
// they only parse text.
class LocalizationTest : public ::testing::Test {
protected:
    // Resets the language and the main bundle, then restores each variable that setEnvironment
    // touched.
    void TearDown() override {
        Localization::useLanguageFromEnvironment();
        Bundle::useDefaultMainBundle();
        for (const auto& [name, value] : savedEnvironment) {
            // An empty optional means the variable was unset before the test, so it is removed
            // rather than set to an empty string.
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    void setEnvironment(const std::string& name, const char* value) {
        // The old value is saved only on the first change to a name; saving again would record the
        // test's own value and restore that instead.
        if (!savedEnvironment.count(name)) {
            const char* old = std::getenv(name.c_str());
            // Keeps "unset" apart from "set to the empty string", which the environment cases
            // treat differently from a real value.
            savedEnvironment[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value unsets the variable, which the cases use to mean "not set".
        if (value) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    // A package of our own with the given English and Norwegian tables.
    void useTables(const std::string& english, const std::string& norwegian) {
        // The package sits under the temporary home, so its tables go away with it.
        std::string root = home.path() + "/package";
        ASSERT_TRUE(FileManager::createDirectory(root + "/en.lproj"));
        ASSERT_TRUE(FileManager::createDirectory(root + "/nb.lproj"));
        ASSERT_TRUE(FileManager::writeAtomically(root + "/en.lproj/Localizable.strings", english));
        ASSERT_TRUE(FileManager::writeAtomically(root + "/nb.lproj/Localizable.strings", norwegian));
        // From here on, lookups read these tables; TearDown switches back to the default main
        // bundle.
        Bundle::setMainBundlePath(root);
    }

    TemporaryHome home;
    // Each variable's value before the test first changed it, or nullopt if it was unset.
    std::map<std::string, std::optional<std::string>> savedEnvironment;
};

}  // namespace

TEST_F(LocalizationTest, NorwegianLocalesChooseBokmalAndEverythingElseEnglish) {
    // Any locale whose language part is nb, no or nn maps to nb, in any letter case ("NB-no"), and
    // with a codeset or @ modifier ignored. The language part must match whole, so "nbx_NO" gives
    // en. Empty, C and POSIX give en.
    const std::map<std::string, std::string> cases = {
        {"nb_NO.UTF-8", "nb"}, {"nb", "nb"},          {"no_NO", "nb"}, {"nn_NO.UTF-8", "nb"}, {"NB-no", "nb"},
        {"nb@euro", "nb"},     {"en_US.UTF-8", "en"}, {"en", "en"},    {"C", "en"},           {"POSIX", "en"},
        {"sv_SE.UTF-8", "en"}, {"de", "en"},          {"", "en"},      {"nbx_NO", "en"},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(Localization::languageForLocale(locale), language) << locale;
    }
}

TEST_F(LocalizationTest, TheLanguageComesFromTheFirstSetVariable) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // LANGUAGE wins over LANG, and only its first entry counts ("en:nb" gives en). Empty values
    // count as unset: in the fourth case LANGUAGE and LC_ALL are "", so LC_MESSAGES "nn_NO.UTF-8"
    // decides and gives nb. With nothing set, the language is en.
    const Case cases[] = {
        {"nb:en", nullptr, nullptr, "en_US.UTF-8", "nb"}, {"en:nb", nullptr, nullptr, "nb_NO.UTF-8", "en"},
        {nullptr, "nb_NO.UTF-8", "en_GB", "en_GB", "nb"}, {"", "", "nn_NO.UTF-8", "en_GB", "nb"},
        {nullptr, nullptr, nullptr, "no_NO.UTF-8", "nb"}, {nullptr, nullptr, nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        setEnvironment("LANGUAGE", c.language);
        setEnvironment("LC_ALL", c.all);
        setEnvironment("LC_MESSAGES", c.messages);
        setEnvironment("LANG", c.lang);
        EXPECT_EQ(Localization::languageFromEnvironment(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    }
    // After the loop, useLanguageFromEnvironment makes the current language follow the variables.
    setEnvironment("LANGUAGE", "nb");
    Localization::useLanguageFromEnvironment();
    EXPECT_EQ(Localization::language(), "nb");
}

// Uses the tables shipped in the default main bundle, since no useTables call is made. A key with
// no entry comes back unchanged in both languages.
TEST_F(LocalizationTest, TheShippedTablesTranslateTheTabs) {
    Localization::setLanguage("nb");
    EXPECT_EQ(platform::localizedString("News"), "Nyheter");
    EXPECT_EQ(platform::localizedString("Weather"), "Været");
    EXPECT_EQ(platform::localizedString("Push-notifications"), "Pushvarsler");
    EXPECT_EQ(platform::localizedString("Categories"), "Kategorier");
    EXPECT_EQ(platform::localizedString("No such key"), "No such key");

    Localization::setLanguage("en");
    EXPECT_EQ(platform::localizedString("News"), "News");
    EXPECT_EQ(platform::localizedString("The server is not responding, Please try again later"),
              "The server is not responding, Please try again later");
    EXPECT_EQ(platform::localizedString("No such key"), "No such key");
}

// Both tables must hold the same set of keys in en and nb, checked in each direction.
TEST_F(LocalizationTest, TheShippedTablesHaveTheSameKeys) {
    auto bundle = Bundle::mainBundle();
    for (const char* table : {Localization::tableName, "Platform"}) {
        SCOPED_TRACE(table);
        std::string error;
        StringsTable::Entries english = StringsTable::load(bundle->pathForResource(table, "strings", "en.lproj"),
                                                           &error);
        EXPECT_EQ(error, "");
        StringsTable::Entries norwegian = StringsTable::load(bundle->pathForResource(table, "strings", "nb.lproj"),
                                                             &error);
        EXPECT_EQ(error, "");
        // Guards against a vacuous pass: a table that fails to load comes back empty, and then
        // both key loops would check nothing.
        ASSERT_FALSE(english.empty());
        for (const auto& [key, value] : english) {
            EXPECT_TRUE(norwegian.count(key)) << "missing in nb: " << key;
        }
        for (const auto& [key, value] : norwegian) {
            EXPECT_TRUE(english.count(key)) << "missing in en: " << key;
        }
    }
}

TEST_F(LocalizationTest, MissingTranslationsFallBackToEnglishThenToTheKey) {
    // English has "Only English" and "News"; Norwegian has only "News". Lookup order is the nb
    // value, then the en value, then the key.
    useTables("\"Only English\" = \"Only in English\";\n\"News\" = \"News\";\n", "\"News\" = \"Nyheter\";\n");
    Localization::setLanguage("nb");
    EXPECT_EQ(platform::localizedString("News"), "Nyheter");
    EXPECT_EQ(platform::localizedString("Only English"), "Only in English");
    EXPECT_EQ(platform::localizedString("Neither"), "Neither");
    // With no sv.lproj present, every lookup uses the English table.
    Localization::setLanguage("sv");  // a language without a table
    EXPECT_EQ(platform::localizedString("News"), "News");
}

TEST_F(LocalizationTest, ADamagedTableKeepsItsGoodEntriesAndIsReported) {
    platform::LogCapture log;
    useTables("\"News\" = \"News\";\n", "\"News\" = \"Nyheter\";\n\"Video\" = \"Video\"\n\"Live\" = \"Direkte\";\n");
    Localization::setLanguage("nb");
    EXPECT_EQ(platform::localizedString("News"), "Nyheter");
    EXPECT_EQ(platform::localizedString("Live"), "Live") << "entries after the fault are not read";
    // Exactly one log line, naming the table's path and the line of the fault.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("nb.lproj/Localizable.strings, line 3"), std::string::npos) << log.lines()[0];
}

TEST(StringsTableTest, ReadsTheClassicFormat) {
    const std::string text =
        "\xEF\xBB\xBF/* Header comment\n   over two lines */\n"
        "\"OK\" = \"OK\";\n"
        "// a line comment with \"quotes\" = \"and\";\n"
        "\"Tip us\"=\"Tips oss\" ; // trailing comment\n"
        "\"quote\" = \"say \\\"hi\\\" \\\\ done\";\n"
        "\"lines\" = \"one\\ntwo\\tthree\";\n"
        "\"unicode\" = \"V\\U00e6ret \\U2713 \\UD83D\\UDE00\";\n"
        "\"utf8\" = \"Været ✓\";\n"
        "\"same\";\n"
        "bare_word = \"bare key\";\n"
        "\"An error has occured. \\nPlease try again later\" = \"Noe gikk galt.\\nPrøv igjen "
        "senere\";\n";
    // Starts non-empty so the test proves that a successful parse clears the error.
    std::string error = "unchanged";
    StringsTable::Entries entries = StringsTable::parse(text, &error);
    EXPECT_EQ(error, "");
    const StringsTable::Entries expected = {
        {"OK", "OK"},
        {"Tip us", "Tips oss"},
        {"quote", "say \"hi\" \\ done"},
        {"lines", "one\ntwo\tthree"},
        {"unicode", "V\xc3\xa6ret \xe2\x9c\x93 \xf0\x9f\x98\x80"},
        {"utf8", "Været ✓"},
        {"same", "same"},
        {"bare_word", "bare key"},
        {"An error has occured. \nPlease try again later", "Noe gikk galt.\nPrøv igjen senere"},
    };
    EXPECT_EQ(entries, expected);
}

TEST(StringsTableTest, ReadsUTF16WithAByteOrderMark) {
    const std::u16string text = u"\"Weather\" = \"Været\";";
    // Builds little-endian UTF-16 after an FF FE byte order mark; parse must detect it and give
    // UTF-8 entries.
    std::string little = "\xFF\xFE";
    for (char16_t unit : text) {
        little.push_back(static_cast<char>(unit & 0xFF));
        little.push_back(static_cast<char>(unit >> 8));
    }
    EXPECT_EQ(StringsTable::parse(little), (StringsTable::Entries{{"Weather", "Været"}}));
}

TEST(StringsTableTest, FaultsNameTheirLineAndKeepEarlierEntries) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t entriesBefore;
        const char* line;
    };
    const Case cases[] = {
        {"missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 1, "line 3"},
        {"unclosed string", "\"a\" = \"1\";\n\"b\" = \"2;\n", 1, "line 3"},
        {"unclosed comment", "\"a\" = \"1\";\n/* never closed\n", 1, "line 2"},
        {"missing value", "\"a\" = ;", 0, "line 1"},
        {"stray text", "\"a\" = \"1\";\n= \"2\";", 1, "line 2"},
        {"key at the end", "\"a\" = \"1\";\n\"b\"", 1, "line 2"},
    };
    // Each case keeps the entries before the fault, and the error must begin with the line; rfind
    // at position 0 is a prefix check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        StringsTable::Entries entries = StringsTable::parse(c.text, &error);
        EXPECT_EQ(entries.size(), c.entriesBefore);
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
    }
    // Empty text gives no entries. A missing file also gives none, but with an error set.
    EXPECT_TRUE(StringsTable::parse("").empty());
    std::string error;
    EXPECT_TRUE(StringsTable::load("/nonexistent/Localizable.strings", &error).empty());
    EXPECT_FALSE(error.empty());
}
