/*
 * Checks that JavaScriptLoopGuard::instrument rewrites while, do-while and classic for loops so
 * the named guard function is called before each condition test, and leaves anything that only
 * resembles a loop untouched.
 */
#include "platform/ui/JavaScriptLoopGuard.h"

#include <gtest/gtest.h>

using platform::JavaScriptLoopGuard;

namespace {
struct Rewrite {
    std::string source;
    std::string guarded;
};
}  // namespace

TEST(JavaScriptLoopGuardTest, EveryLoopTurnCallsTheGuard) {
    // A condition becomes "T() && (condition)" with its own spacing kept inside the parentheses,
    // and an empty for condition becomes just "T()"; the cases also tell division from a regex
    // literal and turn HTML comment markers into line comments of equal length, "<!--" into "//"
    // and two spaces.
    for (const Rewrite& rewrite : std::vector<Rewrite>{
             {"while (a) b();", "while (T() && (a)) b();"},
             {"do { x++; } while (x < 3);", "do { x++; } while (T() && (x < 3));"},
             {"for (var i = 0; i < n; i++) {}", "for (var i = 0; T() && ( i < n); i++) {}"},
             {"for (;;) {}", "for (; T();) {}"},
             {"for (var i = 0;; i++) {}", "for (var i = 0; T(); i++) {}"},
             {"while(f(a, (b))) {}", "while(T() && (f(a, (b)))) {}"},
             {"while (a) { for (;;) {} }", "while (T() && (a)) { for (; T();) {} }"},
             {"for (var i = f(function () { a; b; }); i; i--) {}",
              "for (var i = f(function () { a; b; }); T() && ( i); i--) {}"},
             {"a = b / c; while (d) {}", "a = b / c; while (T() && (d)) {}"},
             {"var r = /[/]while(/; while (a) {}", "var r = /[/]while(/; while (T() && (a)) {}"},
             {"<!-- hide\nwhile (a) {}\n-->", "//   hide\nwhile (T() && (a)) {}\n// "},
         }) {
        EXPECT_EQ(JavaScriptLoopGuard::instrument(rewrite.source, "T"), rewrite.guarded) << rewrite.source;
    }
}

TEST(JavaScriptLoopGuardTest, WhatOnlyLooksLikeALoopIsLeftAlone) {
    // for-in loops, loop words in strings, comments and regex literals, property names, chained
    // division and cut-off source all come back unchanged.
    for (const std::string& source : std::vector<std::string>{
             "for (var key in object) {}",
             "var s = 'while (true) {}'; var t = \"for (;;)\";",
             "// while (true) {}\nx();",
             "/* for (;;) {} */ x();",
             "var r = /while (x)/g; r.test(s);",
             "x.while(1); y.for(2);",
             "var o = { while: 1, for: 2 };",
             "var n = 1 / 2 / 3;",
             "while",
             "for (a; b",
         }) {
        EXPECT_EQ(JavaScriptLoopGuard::instrument(source, "T"), source) << source;
    }
}
