// The text dump of a screen with a long strip of buttons in a scroll view
// (the News category strip), against a bare walk over the same views that
// only asks each one whether it is on screen. The ratio stays the same from
// a thousand buttons to thirty-two thousand when the dump costs one look per
// view; a dump that compares views with each other grows with the strip.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "BenchSize.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

constexpr double buttonWidth = 80;

std::shared_ptr<Window> windowWithStrip(int buttons) {
    RunLoop::main().adoptCurrentThread();
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    auto strip = std::make_shared<ScrollView>(Rect(0, 64, 320, 40));
    strip->setClipsToBounds(true);
    for (int index = 0; index < buttons; ++index) {
        auto button = std::make_shared<Button>();
        button->setFrame(Rect(index * buttonWidth, 0, buttonWidth, 40));
        button->setTitle("Kategori " + std::to_string(index), ControlState::Normal);
        button->setBackgroundColor(Color::whiteColor());  // opaque, as the strip's buttons are
        strip->addSubview(button);
    }
    strip->setContentSize(Size{buttons * buttonWidth, 40});
    window->addSubview(strip);
    window->makeKeyAndVisible();
    return window;
}

// What any dump must do at the least: look at every view once.
std::size_t bareWalk(const std::shared_ptr<View>& view) {
    std::size_t shown = ViewFinder::isVisible(*view) ? 1 : 0;
    for (const auto& subview : view->subviews()) {
        shown += bareWalk(subview);
    }
    return shown;
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Both in every iteration, one after the other, so that a busy machine
// weighs on both alike: "ratio" is the dump's processor time over the walk's.
void BM_ScreenTextAgainstBareWalk(benchmark::State& state) {
    auto window = windowWithStrip(static_cast<int>(state.range(0)));
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        double start = processorSeconds();
        benchmark::DoNotOptimize(ScreenText::describe(window).size());
        double middle = processorSeconds();
        benchmark::DoNotOptimize(bareWalk(window));
        double end = processorSeconds();
        ours += middle - start;
        bare += end - middle;
    }
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_ScreenTextAgainstBareWalk)
    ->Arg(benchSize(1000))
    ->Arg(benchSize(8000))
    ->Arg(benchSize(32000))
    ->Unit(benchmark::kMillisecond);

}  // namespace
