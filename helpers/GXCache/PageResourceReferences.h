#pragma once

#include <string>
#include <string_view>
#include <vector>

// The addresses of a page's pictures, style sheets and scripts, as the
// pattern
//
//   <img.*src="((.|\n)*?)".*>|<link.*href="((.|\n)*?)".*>|<script.*src="((.|\n)*?)".*>
//
// finds them in ICU's syntax, match after match, with the same backtracking:
// the last src= or href= on the tag's line that is followed by a closing
// quote and then a ">" on that quote's line; a "." never crosses a line
// terminator ("\n", "\v", "\f", "\r", U+0085, U+2028, U+2029), the address
// crosses only "\n". Read by hand: compiling a process's first ICU pattern
// sets up ICU's regular expression tables, which costs a page's storing more
// than all the rest of it.
class PageResourceReferences {
public:
    // Each match's address (possibly empty), in the page's order.
    static std::vector<std::string> find(std::string_view html);
};
