// The command-line tool as a user runs it, over a store of 10,000
// variables: one set, then the commands that take many names or lines at
// once (set with 8,000 assignments, del of 8,000 names, import of a 10,000
// line .env file).  Each is one change, so each should cost about what one
// set costs, not one set per word.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "tarnwick_env.h"

namespace {

const int k_store = 10000;  // stored variables
const int k_words = 8000;   // assignments or names on one command line

// Runs the tool with args, its output thrown away; false unless it exits 0.
bool run_tool(const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(TARNWICK_ENV_TOOL)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string var(int i) {
    return "VAR_" + std::to_string(i);
}

void prepare_store(benchmark::State &st) {
    prepare({k_store, 50, 10, static_cast<media>(st.range(0))});
}

// The reference: one assignment, its value changing each time.
void BM_tool_set(benchmark::State &st) {
    prepare_store(st);
    int n = 0;
    for (auto _ : st)
        if (!run_tool({"set", "user", var(1), (n++ % 2) ? "a" : "b"}))
            st.SkipWithError("tool set failed");
}

// set SCOPE NAME=VALUE x 8,000: stored names, each taking a new value.
void BM_tool_set_many(benchmark::State &st) {
    prepare_store(st);
    std::vector<std::string> args[2];
    for (int v = 0; v < 2; ++v) {
        args[v] = {"set", "user"};
        for (int i = 0; i < k_words; ++i) args[v].push_back(var(i) + "=" + (v ? "a" : "b"));
    }
    int n = 0;
    for (auto _ : st)
        if (!run_tool(args[n++ % 2])) st.SkipWithError("tool set of many failed");
}

// del SCOPE NAME x 8,000, the names stored again between runs.  Storing
// them sets them in this process too, so the tool starts with them, as it
// does from a shell that loaded the export script, and unsets them all.
void BM_tool_del_many(benchmark::State &st) {
    prepare_store(st);
    std::vector<std::string> args{"del", "user"};
    std::string restore = "[";
    for (int i = 0; i < k_words; ++i) {
        args.push_back("DEL_" + std::to_string(i));
        restore += std::string(i ? "," : "") + R"({"op":"set","name":"DEL_)" + std::to_string(i) +
                   R"(","value":"x"})";
    }
    restore += "]";
    for (auto _ : st) {
        st.PauseTiming();
        if (!env_apply("user", restore.c_str())) st.SkipWithError(env_last_error());
        st.ResumeTiming();
        if (!run_tool(args)) st.SkipWithError("tool del of many failed");
    }
}

// import FILE of 10,000 lines, every stored name taking a new value.
void BM_tool_import(benchmark::State &st) {
    prepare_store(st);
    std::string files[2];
    for (int v = 0; v < 2; ++v) {
        std::string text;
        for (int i = 0; i < k_store; ++i) text += var(i) + "=" + (v ? "a" : "b") + "\n";
        files[v] = std::string(std::getenv("HOME")) + "/import-" + std::to_string(v) + ".env";
        if (env_write_file(files[v].c_str(), text.data(), text.size()) != 0)
            st.SkipWithError(env_last_error());
    }
    int n = 0;
    for (auto _ : st)
        if (!run_tool({"import", "user", files[n++ % 2]})) st.SkipWithError("tool import failed");
}

void media_both(benchmark::internal::Benchmark *b) {
    b->ArgNames({"tmpfs"})
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5)
        ->UseRealTime();
}

BENCHMARK(BM_tool_set)->Apply(media_both);
BENCHMARK(BM_tool_set_many)->Apply(media_both);
BENCHMARK(BM_tool_del_many)->Apply(media_both);
BENCHMARK(BM_tool_import)->Apply(media_both);

}  // namespace

BENCHMARK_MAIN();
