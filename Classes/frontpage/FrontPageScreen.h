#pragma once

// What a front page's screen (Blog, Video, Programs) does when the document
// its `FrontPagePipeline` holds has changed, from the store or the network:
// it makes its rows' records from the pipeline's categories and headlines.
// The pipeline reloads the table right after.
class FrontPageScreen {
public:
    virtual ~FrontPageScreen() = default;

    virtual void frontPageDidChange() = 0;
};
