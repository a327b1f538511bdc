// The start-up file scanner alone: text in, the steps the reach report
// follows out, each with the shells that may run it.
#include <string>
#include <vector>

#include "core/startup_scan.hpp"
#include "test_support.hpp"

namespace {

const scan_target k_target{"/d/Quillmere/exports/user-env.sh", "/h", "/d"};

// Each step as "line:kind[:what]@shells": assigns NAME=VALUE, loads, or
// sources PATH; shells as the letters s, b, z of the shells that may run it.
std::string steps_of(const std::string &text, bool shell = true, bool complete_only = false) {
    const scanned_text s =
        scan_startup_text(text.data(), text.size(), shell, complete_only, k_target);
    std::string out;
    for (const scan_step &st : s.steps) {
        out += out.empty() ? "" : " ";
        out += std::to_string(st.line) + ":";
        if (st.kind == scan_step::assigns)
            out += s.assignments[st.ref].name + "=" + s.assignments[st.ref].value;
        else if (st.kind == scan_step::loads)
            out += "loads";
        else
            out += "sources:" + s.sourced[st.ref];
        out += std::string("@") + (st.shells & k_sh ? "s" : "") + (st.shells & k_bash ? "b" : "") +
               (st.shells & k_zsh ? "z" : "");
    }
    return out;
}

}  // namespace

TEST(StartupScan, StepsInTheOrderTheShellMeetsThem) {
    struct row {
        const char *text;
        const char *steps;
    } rows[] = {
        {"", ""},
        {"export A=1\nB=2 # not a comment here\n", "1:A=1@sbz 2:B=2 # not a comment here@sbz"},
        {"A=1\r\n\nC=3", "1:A=1@sbz 3:C=3@sbz"},
        // The export script written out or from $XDG_DATA_HOME is a load
        // (paths are compared as written); any other absolute path a
        // source; a relative one nothing.
        {". $HOME/../d/Quillmere/exports/user-env.sh\n",
         "1:sources:/h/../d/Quillmere/exports/user-env.sh@sbz"},
        {". /d/Quillmere/exports/user-env.sh; . ~/x && source ${HOME}/y\n",
         "1:loads@sbz 1:sources:/h/x@sbz 1:sources:/h/y@sbz"},
        {"source \"$XDG_DATA_HOME/Quillmere/exports/user-env.sh\"\n. rel/file\n", "1:loads@sbz"},
        {"if [ -r ~/x ]; then . ~/x; fi\n", "1:sources:/h/x@sbz"},
        {"echo . /a\n", ""},  // not at a command's start
        // Blocks that test which shell runs them.
        {"if [ -n \"$BASH_VERSION\" ]; then\n  A=1\nelse\n  B=2\nfi\nC=3\n",
         "2:A=1@b 4:B=2@sz 6:C=3@sbz"},
        {"if [[ -n $ZSH_VERSION ]]; then A=1; fi\n", ""},  // assignments at a line's start only
        {"if [[ -n $ZSH_VERSION ]]; then\nA=1\nfi\n", "2:A=1@z"},
        {"if test \"$ZSH_VERSION\"; then\nA=1\nelif [ \"${BASH_VERSION}\" ]; then\nB=2\nfi\n",
         "2:A=1@z 4:B=2@b"},
        {"if [ -n $BASH_VERSION ]; then\nA=1\nfi\n", "2:A=1@sbz"},  // unquoted in [ ]: no test
        // A branch no shell can take: bash took the first.
        {"if [ -n \"$BASH_VERSION\" ]; then\nA=1\nelif [ \"$BASH_VERSION\" ]; then\nB=2\nfi\n",
         "2:A=1@b 4:B=2@"},
    };
    for (const row &r : rows) EXPECT_EQ(steps_of(r.text), r.steps) << r.text;
    // A long line comes in pieces of 4095 bytes, as fgets gives it.
    const std::string long_line = "A=" + std::string(4093, 'x') + "B=2\n";
    EXPECT_EQ(steps_of(long_line), "1:A=" + std::string(4093, 'x') + "@sbz 1:B=2@sbz");
}

TEST(StartupScan, EnvironmentDFilesAndReadsCutShort) {
    // environment.d: NAME=VALUE lines only; no export, no sourcing.
    EXPECT_EQ(steps_of("A=1\nexport B=2\n. /x\n", false), "1:A=1@sbz");
    // A read that stopped short drops its unfinished last line.
    EXPECT_EQ(steps_of("A=1\nB=2", true, true), "1:A=1@sbz");
    EXPECT_EQ(steps_of("A=1\nB=2", true, false), "1:A=1@sbz 2:B=2@sbz");
}
