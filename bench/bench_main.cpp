// Every public operation against stores of 10 to 100,000 variables, beside a
// floor: reading the same store file and parsing it with the JSON library,
// plus writing a compact document of the same size.  Changes are measured
// on the real disk and on tmpfs, since durable writes cost fsyncs.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "tarnwick_env.h"

namespace {

fixture_shape shape_of(const benchmark::State &st) {
    return {static_cast<int>(st.range(0)), static_cast<int>(st.range(1)),
            static_cast<int>(st.range(2)), static_cast<media>(st.range(3))};
}

std::string read_all(const std::string &path) {
    std::string s;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

void report_store(benchmark::State &st, const std::string &store) {
    st.counters["store_bytes"] = static_cast<double>(file_size(store));
}

// The floor: read the store file, parse it into a document, write it compactly.
void BM_floor(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    for (auto _ : st) {
        std::string text = read_all(store);
        rapidjson::Document d;
        d.Parse(text.c_str(), text.size());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> w(out);
        d.Accept(w);
        benchmark::DoNotOptimize(out.GetString());
    }
    report_store(st, store);
}

void BM_list(benchmark::State &st, const char *scope) {
    const std::string store = prepare(shape_of(st), scope);
    for (auto _ : st) {
        char *text = env_list(scope);
        if (text == nullptr) st.SkipWithError(env_last_error());
        env_free_string(text);
    }
    report_store(st, store);
}
void BM_list_user(benchmark::State &st) {
    BM_list(st, "user");
}
void BM_list_system(benchmark::State &st) {
    BM_list(st, "system");
}

// The reach report over a .bashrc that loads the exports and then assigns
// every stored name again: each assignment is an override to find.
void BM_reach(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    {
        std::string rc =
            std::string(". '") + std::getenv("XDG_DATA_HOME") + "/Quillmere/exports/user-env.sh'\n";
        for (int i = 0; i < st.range(0); ++i) rc += "export VAR_" + std::to_string(i) + "=x\n";
        FILE *f = std::fopen((std::string(std::getenv("HOME")) + "/.bashrc").c_str(), "wb");
        std::fwrite(rc.data(), 1, rc.size(), f);
        std::fclose(f);
    }
    for (auto _ : st) {
        char *text = env_reach("user");
        if (text == nullptr) st.SkipWithError(env_last_error());
        env_free_string(text);
    }
    report_store(st, store);
}

void BM_set(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    int i = 0;
    for (auto _ : st)
        if (!env_set("user", "VAR_1", (i++ % 2) ? "a" : "b")) st.SkipWithError(env_last_error());
    report_store(st, store);
}

void BM_del(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    for (auto _ : st) {
        st.PauseTiming();
        env_set("user", "BENCH_DEL", "x");
        st.ResumeTiming();
        if (!env_del("user", "BENCH_DEL")) st.SkipWithError(env_last_error());
    }
    report_store(st, store);
}

void BM_path_add(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    for (auto _ : st) {
        if (!env_path_add("user", "/bench/added", 0)) st.SkipWithError(env_last_error());
        st.PauseTiming();
        env_path_del("user", "/bench/added");
        st.ResumeTiming();
    }
    report_store(st, store);
}

// A batch of 1,000 edits (sets of stored and new names, deletes, PATH adds)
// as one change: about one env_set, not a thousand.
void BM_apply(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    // The batch, or the one that takes it back.
    auto batch = [](bool undo) {
        std::string out = "[";
        for (int i = 0; i < 1000; ++i) {
            const std::string n = std::to_string(i);
            if (i % 4 == 3)
                out += std::string(R"({"op":")") + (undo ? "path_del" : "path_add") +
                       R"(","entry":"/bench/p)" + n + "\"}";
            else if (undo)
                out += R"({"op":"del","name":"BATCH_)" + n + "\"}";
            else
                out += R"({"op":"set","name":"BATCH_)" + n + R"(","value":"v)" + n + "\"}";
            out += i + 1 < 1000 ? "," : "]";
        }
        return out;
    };
    const std::string changes = batch(false), undo = batch(true);
    for (auto _ : st) {
        if (!env_apply("user", changes.c_str())) st.SkipWithError(env_last_error());
        st.PauseTiming();
        if (!env_apply("user", undo.c_str())) st.SkipWithError(env_last_error());
        st.ResumeTiming();
    }
    report_store(st, store);
}

// 16,000 sets of new names as one change, or the 16,000 deletes that take
// them back: the process environment holds every name in between, so a
// delete that scans it for each name would cost 16,000 times its size.
std::string many_edits(bool deletes) {
    std::string out = "[";
    for (int i = 0; i < 16000; ++i) {
        const std::string n = std::to_string(i);
        out += deletes ? R"({"op":"del","name":"MANY_)" + n + "\"}"
                       : R"({"op":"set","name":"MANY_)" + n + R"(","value":"v)" + n + "\"}";
        out += i + 1 < 16000 ? "," : "]";
    }
    return out;
}

void BM_apply_many(benchmark::State &st, bool deletes) {
    const std::string store = prepare(shape_of(st));
    const std::string sets = many_edits(false), dels = many_edits(true);
    for (auto _ : st) {
        if (deletes) st.PauseTiming();
        if (!env_apply("user", sets.c_str())) st.SkipWithError(env_last_error());
        if (deletes) st.ResumeTiming();
        if (!deletes) st.PauseTiming();
        if (!env_apply("user", dels.c_str())) st.SkipWithError(env_last_error());
        if (!deletes) st.ResumeTiming();
    }
    report_store(st, store);
}
void BM_apply_16000_sets(benchmark::State &st) {
    BM_apply_many(st, false);
}
void BM_apply_16000_deletes(benchmark::State &st) {
    BM_apply_many(st, true);
}

void BM_backups(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    for (int i = 0; i < 20; ++i) env_set("user", "VAR_2", i % 2 ? "a" : "b");  // 20 full backups
    for (auto _ : st) {
        char *text = env_backups();
        if (text == nullptr) st.SkipWithError(env_last_error());
        env_free_string(text);
    }
    report_store(st, store);
}

// Restores two backups in turn, each the store with another value of one
// variable: every restore changes something (one of an identical backup
// writes nothing).
void BM_restore(benchmark::State &st) {
    const std::string store = prepare(shape_of(st));
    std::string backups[2];
    for (int b = 0; b < 2; ++b) {
        backups[b] = store + ".bench-backup-" + std::to_string(b) + ".json";
        std::string text = store_text(static_cast<int>(st.range(0)));
        text.insert(text.rfind("\"value\": \"") + 10, b ? "b" : "a");
        FILE *f = std::fopen(backups[b].c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    int i = 0;
    for (auto _ : st)
        if (!env_restore(backups[i++ % 2].c_str())) st.SkipWithError(env_last_error());
    report_store(st, store);
}

// Store sizes on both media; environment and PATH variants at 1,000 and
// 10,000 variables.
void sizes(benchmark::internal::Benchmark *b, bool both_media) {
    for (int m = 0; m <= (both_media ? 1 : 0); ++m) {
        for (int n : {10, 100, 1000, 10000, 100000}) b->Args({n, 50, 10, m});
        b->Args({1000, 5000, 10, m});
        b->Args({1000, 50, 1000, m});
    }
    b->ArgNames({"vars", "env", "path", "tmpfs"})->Unit(benchmark::kMillisecond)->MinTime(0.2);
}
void reads(benchmark::internal::Benchmark *b) {
    sizes(b, false);
}
void changes(benchmark::internal::Benchmark *b) {
    sizes(b, true);
}

BENCHMARK(BM_floor)->Apply(reads);
BENCHMARK(BM_list_user)->Apply(reads);
BENCHMARK(BM_list_system)->Apply(reads);
BENCHMARK(BM_backups)->Apply(reads);
BENCHMARK(BM_reach)->Apply(reads);
BENCHMARK(BM_set)->Apply(changes);
BENCHMARK(BM_del)->Apply(changes);
BENCHMARK(BM_path_add)->Apply(changes);
BENCHMARK(BM_restore)->Apply(changes);
BENCHMARK(BM_apply)->Apply(changes);
BENCHMARK(BM_apply_16000_sets)
    ->Args({10000, 50, 10, 1})
    ->ArgNames({"vars", "env", "path", "tmpfs"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_apply_16000_deletes)
    ->Args({10000, 50, 10, 1})
    ->ArgNames({"vars", "env", "path", "tmpfs"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// glibc maps a large buffer anew, and unmaps it on free, or keeps it on the
// heap, depending on a threshold that moves with what the process freed
// before; a call then pays thousands of page faults or none.  Unless
// TARNWICK_BENCH_DEFAULT_MALLOC is set, the thresholds are fixed, so that the
// floor and the operations are measured alike.
int main(int argc, char **argv) {
    if (std::getenv("TARNWICK_BENCH_DEFAULT_MALLOC") == nullptr) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
