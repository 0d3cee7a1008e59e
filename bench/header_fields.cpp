// Reading a head of many header fields: each field found by name as it is
// added (a hostile server sends tens of thousands). The time per field
// stays the same however many fields there are; the baseline is a plain
// vector of the same fields, without looking any up.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "BenchSize.h"
#include "platform/foundation/HTTPHeaderFields.h"

namespace {

std::vector<std::pair<std::string, std::string>> distinctFields(std::size_t count) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t field = 0; field < count; ++field) {
        fields.emplace_back("X-Field-" + std::to_string(field), "value");
    }
    return fields;
}

void BM_BareVector(benchmark::State& state) {
    auto fields = distinctFields(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> kept;
        for (const auto& field : fields) {
            kept.push_back(field);
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HeaderFieldsAdd(benchmark::State& state) {
    auto fields = distinctFields(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        platform::HTTPHeaderFields headers;
        for (const auto& [name, value] : fields) {
            headers.add(name, value);
        }
        benchmark::DoNotOptimize(headers);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_BareVector)->Arg(benchSize(1000))->Arg(benchSize(40000));
BENCHMARK(BM_HeaderFieldsAdd)->Arg(benchSize(1000))->Arg(benchSize(40000));
