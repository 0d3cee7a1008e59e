#pragma once

class PageScrollView;

// Hears which page a PageScrollView shows once a swipe or a jump has come to rest.
class PageScrollViewDelegate {
public:
    virtual ~PageScrollViewDelegate() = default;

    virtual void pageScrollViewDidChangeCurrentPage(PageScrollView& scrollView, int currentPage) = 0;
};
