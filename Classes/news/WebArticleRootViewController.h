#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/news/ArticleCategoriesModelDelegate.h"
#include "Classes/news/ArticleCategory.h"
#include "Classes/news/ArticleCategoryView.h"
#include "Classes/news/WebArticleLinkPolicy.h"
#include "screens/VelaBaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/WebViewDelegate.h"

namespace platform {
class ActionSheet;
class ActivityIndicatorView;
class Label;
class Object;
class PickerView;
class ScrollView;
class SegmentedControl;
class View;
class WebView;
}  // namespace platform
class ReturnToActiveObserver;
class ArticleCategoriesModel;
class TableWithRefreshView;

class StoredPageKeeper;

// The News tab's root: the mobile web site's front page in a web view, with
// the strip of category buttons above it (from ArticleCategoriesModel, the
// front page first), a wheel picker of the same categories in a sheet, and
// pull-to-refresh on the page. Loads the page starts are sorted by
// WebArticleLinkPolicy: articles it opens itself, and other sites, are pushed
// as WebArticleViewController screens; pages of the site are fetched in their
// application form; the rest loads here.
//
// The article screens ask it about the front page's list of articles through
// the page's own script functions (the bridge: getPrev … getCount); a page
// without them, or whose script fails, answers the empty text.
//
// Main thread only; lives in a shared_ptr.
class WebArticleRootViewController : public VelaBaseViewController,
                                     public platform::WebViewDelegate,
                                     public platform::ScrollViewDelegate,
                                     public platform::PickerViewDataSource,
                                     public platform::PickerViewDelegate,
                                     public ArticleCategoriesModelDelegate,
                                     public ArticleCategoryViewDelegate {
public:
    static constexpr double stripHeight = 40;
    static constexpr double pullDistance = 60;
    static constexpr double webViewHeight = 327;  // the content area below the strip
    static constexpr double tallScreenExtra = 88;

    explicit WebArticleRootViewController(const platform::Value& moduleDefines);
    ~WebArticleRootViewController() override;

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    const std::string& moduleTitle() const { return _moduleTitle; }
    const std::string& rootURL() const { return _rootURL; }
    void setRootURL(const std::string& rootURL) { _rootURL = rootURL; }
    std::weak_ptr<platform::Object> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { _delegate = std::move(delegate); }
    bool showCategoryChooser() const { return _showCategoryChooser; }
    void setShowCategoryChooser(bool show) { _showCategoryChooser = show; }

    void viewDidLoad() override;

    // Categories.
    void articleCategoriesDataReady() override;
    void loadCategoryForRow(int row) override;
    void showPickerView();
    void closePickerView();
    int numberOfComponentsInPickerView(platform::PickerView& pickerView) override;
    int numberOfRowsInComponent(platform::PickerView& pickerView, int component) override;
    std::string titleForRow(platform::PickerView& pickerView, int row, int component) override;
    void didSelectRow(platform::PickerView& pickerView, int row, int component) override;

    // Navigation asked for from outside.
    void goToStartPage();
    void goToURL(const std::string& url);
    void goToArticleId(const std::string& articleId);
    void setNavigationURL(const std::string& url);

    // Loading.
    void reloadWebView();
    void startLoading();
    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override {}
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

    // The bridge to the front page's script.
    std::string getPrev(const std::string& articleId);
    std::string getNext(const std::string& articleId);
    std::string getURL(const std::string& articleId);
    std::string getTitle(const std::string& articleId);
    std::string getImage(const std::string& articleId);
    std::string getPosition(const std::string& articleId);
    std::string getCount();

    // Accessors.
    const std::shared_ptr<platform::WebView>& theWebView() const { return _theWebView; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicator() const { return _activityIndicator; }
    const std::shared_ptr<platform::View>& grayView() const { return _grayView; }
    const std::shared_ptr<platform::PickerView>& categoryPickerView() const { return _categoryPickerView; }
    const std::shared_ptr<platform::ScrollView>& categoryPickerScrollView() const { return _categoryPickerScrollView; }
    const std::shared_ptr<platform::ActionSheet>& actionSheet() const { return _actionSheet; }
    const std::shared_ptr<platform::SegmentedControl>& doneControl() const { return _doneControl; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<TableWithRefreshView>& tableWithRefreshView() const { return _tableWithRefreshView; }
    const std::vector<ArticleCategory>& articleCategories() const { return _articleCategories; }
    const std::vector<std::shared_ptr<ArticleCategoryView>>& articleCategoryViews() const {
        return _articleCategoryViews;
    }
    const std::shared_ptr<ArticleCategoriesModel>& articleCategoriesModel() const { return _articleCategoriesModel; }
    bool isReloading() const { return _isReloading; }
    const WebArticleLinkPolicy& linkPolicy() const { return _linkPolicy; }

    // The category list's address: the publishing host's "/dyn-Vela/do/iphone?item=n&type=a".
    static std::string categoriesAddress();
    // The page a category's address is shown through: the mobile site's feed
    // page for the API's and the main site's feeds, the address itself otherwise.
    std::string addressForCategory(const std::string& categoryAddress) const;

private:
    void askForMissingCategories();
    std::string evaluate(const std::string& script);
    void createViews();
    void prepareTitleLabel();
    void preparePickerSheet();
    void preparePullToRefresh();
    void setTitleText(const std::string& text);
    void loadAddress(const std::string& address);
    void pushArticle(const std::string& address, bool withParent, const std::optional<std::string>& categoryName);
    bool articleScreenOnTop() const;
    void endPullReload();

    platform::Value _moduleDefines;
    std::string _moduleTitle;
    std::string _rootURL;
    std::weak_ptr<platform::Object> _delegate;
    bool _showCategoryChooser = false;
    bool _isReloading = false;

    std::shared_ptr<platform::WebView> _theWebView;
    std::shared_ptr<platform::ActivityIndicatorView> _activityIndicator;
    std::shared_ptr<platform::View> _grayView;
    std::shared_ptr<platform::ScrollView> _categoryPickerScrollView;
    std::shared_ptr<platform::PickerView> _categoryPickerView;
    std::shared_ptr<platform::ActionSheet> _actionSheet;
    std::shared_ptr<platform::SegmentedControl> _doneControl;
    std::shared_ptr<platform::Label> _titleLabel;
    std::shared_ptr<platform::ScrollView> _currentScrollView;
    std::shared_ptr<TableWithRefreshView> _tableWithRefreshView;

    std::shared_ptr<ArticleCategoriesModel> _articleCategoriesModel;
    std::vector<ArticleCategory> _articleCategories;
    std::vector<std::shared_ptr<ArticleCategoryView>> _articleCategoryViews;

    WebArticleLinkPolicy _linkPolicy;
    std::shared_ptr<ReturnToActiveObserver> _returnToActive;
    std::shared_ptr<StoredPageKeeper> _storedPages;  // the web view's delegate, in front of this screen
};
