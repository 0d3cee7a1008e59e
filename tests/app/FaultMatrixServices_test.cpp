// The push-notification choices, More Apps, About, Tip us and the football
// statistics in the fault matrix (FaultMatrix.h tells how it works).

#include "FaultMatrix.h"

namespace {

// The push screen: its own spinner while the products load, then each
// product's rows, with a switch once this device's choices are known.
std::string pushChoicesShown(const std::string& shown) {
    if (firstLineWith(shown, "section \"").empty()) {
        return has(shown, "\nspinner\n") ? "no alert; the screen's spinner turns, no products"
                                         : "no alert; no products, no spinner";
    }
    std::string fotball = firstLineWith(shown, "row \"Fotball\"");
    std::string vintersport = firstLineWith(shown, "row \"Vintersport\"");
    return "no alert; " + fotball + ", " + vintersport;
}

// The device token arrives at every launch; the first registration switches
// everything on. The reader's choices: Vintersport off (Fotball stays on).
const std::string pushToken = "token <a1b2c3d4 e5f60718>; ";
const std::string stockPush = pushToken + "tab Push-notifications; switch 1 1; tab News";
const std::string stockMoreTabs = "tab More Apps; tab About; tab News";
const std::string stockTip = "tab Tip us; tip name Kari; tap Send tip; wait 1; alert OK; tab News";
// A team made a favourite from the statistics site.
const std::string stockStatistics =
    "tab Statistics; link Morvik-serien; link FC Morvik; link Legg til i favoritter; alert Yes; tab News";

void withStatisticsTabs(ProgramSettings& settings) { settings.statisticsTabs = true; }

// The change's answer and the device's choices asked for after it both fail:
// nobody can tell whether the service took the change.
const std::string choiceUnknown =
    "alert \"Push-notifications\": \"Your choice may not have been saved, and your notifications could not be "
    "checked. Please try again later.\" [OK]";
// What could not be loaded is said, never left spinning (an error page for
// the products is read as no products, and the choices then fail too).
const std::string productsFailed =
    "alert \"Push-notifications\": \"The notifications could not be loaded. Please try again later.\" [OK]";
const std::string choicesFailed =
    "alert \"Push-notifications\": \"Your notifications could not be checked. Please try again later.\" [OK]";
const std::string choicesAsStored = "no alert; row \"Fotball\" switch:on, row \"Vintersport\" switch:off";
const std::string choiceTaken = "no alert; row \"Fotball\" switch:on, row \"Vintersport\" switch:on";
const std::string noApps = "no alert; 0 rows listed";
const std::string tipFailed = "alert \"Message sending failed\" [OK]";
const std::string tipSent = "alert \"Your message has been sent\" [OK]";
// The tip went but its answer did not come back whole: the desk may have kept it.
const std::string tipMaybeSent = "alert \"Your message may have been sent\" [OK]";

}  // namespace

class PushProductListFaults : public FaultMatrixTest {};

TEST_F(PushProductListFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder({"Push-notifications: the products",
                           "push.vela.test/*",
                           stockPush,
                           pushToken + "tab Push-notifications; dump",
                           pushChoicesShown,
                           {productsFailed, productsFailed, choicesFailed, productsFailed, choicesFailed,
                            choicesAsStored, productsFailed}},
                          choicesFailed, productsFailed));
}

class PushDeviceChoicesFaults : public FaultMatrixTest {};

TEST_F(PushDeviceChoicesFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder(
        {"Push-notifications: this device's choices",
         "push.vela.test/*",
         stockPush,
         pushToken + "tab Push-notifications; dump",
         pushChoicesShown,
         {choicesFailed, choicesFailed, choicesFailed, choicesFailed, choicesFailed, choicesAsStored, choicesFailed},
         1},
        choicesFailed, choicesFailed));
}

class PushSwitchFaults : public FaultMatrixTest {};

// Turning a switch notes the reader's choice before it is sent, so that the
// device's first registration, should it still be running, never undoes it.
TEST_F(PushSwitchFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder(
        {"Push-notifications: a switch turned on",
         "push.vela.test/*",
         stockPush,
         pushToken + "tab Push-notifications; switch 1 1; dump",
         pushChoicesShown,
         {choiceUnknown, choiceUnknown, choiceUnknown, choiceUnknown, choiceTaken, choiceTaken, choiceUnknown},
         2,
         {},
         "pushNotificationsSettled"},
        choiceTaken, choiceUnknown));
}

class MoreAppsFaults : public FaultMatrixTest {};

TEST_F(MoreAppsFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder({"More Apps",
                           "www.vela.test/apps/*",
                           stockMoreTabs,
                           "tab More Apps; dump",
                           listShown,
                           {noApps, noApps, noApps, noApps, noApps, "no alert; 5 rows listed", noApps}},
                          noApps, noApps));
}

class AboutFaults : public FaultMatrixTest {};

TEST_F(AboutFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string stored = storedCopyOf("Om Vela Morvik");
    checkScreen(alsoUnder({"About",
                           "m.vela.test/om-appen*",
                           stockMoreTabs,
                           "tab About; dump",
                           webPageShown,
                           {stored, stored, stored, stored, stored, "no alert; the page \"Om Vela Morvik\"", stored}},
                          stored, stored));
}

class TipUsFaults : public FaultMatrixTest {};

TEST_F(TipUsFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder({"Tip us",
                           "tips.vela.test/tips/upload",
                           stockTip,
                           "tab Tip us; tip name Kari; tap Send tip; wait 1; dump",
                           listShown,
                           {tipMaybeSent, tipMaybeSent, tipFailed, tipMaybeSent, tipSent, tipSent, tipFailed}},
                          tipSent, tipMaybeSent));
}

class StatisticsFaults : public FaultMatrixTest {};

TEST_F(StatisticsFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string stored = "no alert; the stored copy of \"Fotballstatistikk\", its time as the heading";
    checkScreen(alsoUnder({"Football statistics",
                           "fotball.stats.test/*",
                           stockStatistics,
                           "tab Statistics; dump",
                           webPageShown,
                           {stored, stored, stored, stored, stored, "no alert; the page \"Fotballstatistikk\"", stored},
                           0,
                           withStatisticsTabs},
                          stored, stored));
}

class FavouritesFaults : public FaultMatrixTest {};

// A favourite opens the page the reader visited when making it: its stored
// copy stands in when the site fails, though the favourite's address carries
// its mark ("fromFav=true").
TEST_F(FavouritesFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string stored = "no alert; the stored copy of \"FC Morvik\", its time as the heading";
    checkScreen(alsoUnder({"A favourite opened in the statistics",
                           "fotball.stats.test/*",
                           stockStatistics,
                           "tab Favourites; segment 1; row 0 0; dump",
                           webPageShown,
                           {stored, stored, stored, stored, stored, "no alert; the page \"FC Morvik\"", stored},
                           0,
                           withStatisticsTabs},
                          stored, stored));
}
