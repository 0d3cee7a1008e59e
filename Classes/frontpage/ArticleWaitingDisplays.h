#pragma once

#include <memory>

namespace platform {
class ActivityIndicatorView;
class Label;
class TableView;
class View;
}  // namespace platform

// The two ways the article screens show that they are waiting for the
// server:
// - loading (the first load, not from the cache): a grey spinner and, 8
//   points to its right, "Loading..." in black, the pair centred in the table;
// - reloading: a black layer at 70 % over the window from 64 points below its
//   top, 320 points wide and as high as the table, with a white spinner.
// Each is made only when it is not shown already; hiding the reloading
// display hides the loading display too.
class ArticleWaitingDisplays {
public:
    void showLoadingIndicators(const std::shared_ptr<platform::TableView>& table);
    void hideLoadingIndicators();
    void showReloadingIndicators(const std::shared_ptr<platform::TableView>& table);
    void hideReloadingIndicators();

    bool isLoadingShown() const { return static_cast<bool>(_spinner); }
    bool isReloadingShown() const { return static_cast<bool>(_overlay); }

    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return _spinner; }
    const std::shared_ptr<platform::Label>& loadingLabel() const { return _loadingLabel; }
    const std::shared_ptr<platform::ActivityIndicatorView>& actView() const { return _actView; }
    const std::shared_ptr<platform::View>& overlay() const { return _overlay; }

    static constexpr double overlayTop = 64;
    static constexpr double overlayAlpha = 0.7;
    static constexpr double labelGap = 8;

private:
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    std::shared_ptr<platform::Label> _loadingLabel;
    std::shared_ptr<platform::ActivityIndicatorView> _actView;
    std::shared_ptr<platform::View> _overlay;
};
