// How the micro-benchmarks are named and registered, so that each trick is
// timed beside its plain form in one run and the two can be compared.
//
// A benchmark is named <what>/<shape>/<size>/<variant>: every variant of one
// <what>/<shape>/<size> works on the same input, and the one named "plain"
// is the form a trick must beat. After the usual table, the run prints each
// variant's time over the plain one's (see main.cpp).
//
// To time a variant of a trick beside the current code: write it as one more
// type or function of the kind that file's benchmark body takes (each
// section says which), and register it with one more line beside the
// current code's, at the end of the file, under a name of its own. The
// inputs are made in data.hpp, from fixed seeds.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace micro {

using Body = std::function<void(benchmark::State&)>;

// Registers `body` as <group>/<variant>, timed by the wall clock (some
// sorts run on several threads), in `unit`.
inline benchmark::internal::Benchmark* add(const std::string& group, const std::string& variant,
                                           Body body,
                                           benchmark::TimeUnit unit = benchmark::kMillisecond)
{
    const std::string name = group + "/" + variant;
    return benchmark::RegisterBenchmark(name.c_str(), std::move(body))->UseRealTime()->Unit(unit);
}

// Marks `items` items done per iteration, for the items-per-second column.
inline void countItems(benchmark::State& state, std::size_t items)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(items));
}

void addWordBenchmarks();
void addIntegerBenchmarks();
void addFindBenchmarks();
void addPartitionBenchmarks();
void addTagBenchmarks();
void addPositionedBenchmarks();
void addPairJoinBenchmarks();
void addReadingBenchmarks();
void addLastSeenBenchmarks();
void addLatestFirstBenchmarks();

} // namespace micro
