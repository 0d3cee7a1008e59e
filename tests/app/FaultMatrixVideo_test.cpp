// The Video tab's screens in the fault matrix (FaultMatrix.h tells how it
// works): a clip list, its thumbnails, and a clip played from its details;
// the front page is FaultMatrixFrontPages_test.cpp.

#include "FaultMatrix.h"

namespace {

std::string playerShown(const std::string& shown) {
    std::string player = firstLineWith(shown, "movie player ");
    return player.empty() ? "no alert; no player" : "no alert; " + player;
}

// Opening the tab an hour later finds the stored copy too old and asks the
// server whether it changed; Refresh then fetches the list whatever the
// answer.
const std::string visitClipList = "wait 3600; tab Video; row 1 5; tap Refresh; dump";

}  // namespace

class VideoClipListFaults : public FaultMatrixTest {};

TEST_F(VideoClipListFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder({"Video clip list",
                           "api.vela.test/video/morvik/arkiv.rss",
                           stockVideo,
                           visitClipList,
                           listShown,
                           {notRespondingComma, notRespondingComma, notRespondingComma, notRespondingComma,
                            notRespondingComma, "no alert; 5 rows listed", notRespondingComma}},
                          answerUnreadable, notRespondingComma));
}

class VideoPlayingFaults : public FaultMatrixTest {};

TEST_F(VideoPlayingFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(
        alsoUnder({"Playing a clip from its details",
                   "resolver.vela.test/*",
                   stockVideo,
                   "tab Video; accessory 0 1; row 0 0; dump",
                   playerShown,
                   {errorOccured, errorOccured, errorOccured, errorOccured, errorOccured,
                    "no alert; movie player http://stream.vela.test/klipp/100025.m3u8 (playing)", errorOccured}},
                  errorOccured, errorOccured));
}

class VideoThumbnailFaults : public FaultMatrixTest {};

// The "Siste" list was never opened: its thumbnails come from the server now.
TEST_F(VideoThumbnailFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    ScreenUnderTest thumbnails{"Video thumbnails of a clip list",
                               "static.vela.test/video/*",
                               stockVideo,
                               "tab Video; row 1 4; dump",
                               listShown,
                               {}};
    thumbnails.filesFolder = "video_Siste";
    const std::string noPictures = "no alert; 5 rows listed; 0 new files in video_Siste";
    thumbnails.expected = {noPictures, noPictures, noPictures,
                           noPictures, noPictures, "no alert; 5 rows listed; 5 new files in video_Siste",
                           noPictures};
    checkScreen(alsoUnder(thumbnails, noPictures, noPictures));
}

class VideoDetailsPictureFaults : public FaultMatrixTest {};

// Row 8 of the "Arkiv" list was never on screen, so its details fetch the
// picture themselves, waiting for it before they show.
TEST_F(VideoDetailsPictureFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    ScreenUnderTest details{"Video details of a clip never shown in its list",
                            "static.vela.test/video/*",
                            stockVideo,
                            "tab Video; row 1 5; accessory 0 8; dump",
                            [](const std::string& shown) {
                                std::string clip = firstLineWith(shown, "row \"3. September\"");
                                return clip.empty() ? "no alert; no details" : "no alert; the details " + clip;
                            },
                            {}};
    details.filesFolder = "video_Arkiv";
    const std::string shown =
        "no alert; the details row \"3. September\" \"Arkiv: Da brua i Øyfjord åpnet (9)\"; 0 new files in video_Arkiv";
    details.expected = {shown, shown, shown, shown, shown, shown, shown};
    checkScreen(alsoUnder(details, shown, shown));
}
