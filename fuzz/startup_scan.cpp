// The start-up file scanner alone over arbitrary text: the first byte picks
// a shell file or an environment.d file and whether the read stopped
// short, the rest is the file.  Every step points at what it names, in
// line order, and says only what the text can say.
#include <cstring>
#include <string>

#include "core/startup_scan.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool shell = (data[0] & 1) != 0, complete_only = (data[0] & 2) != 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t len = size - 1;
    static const scan_target target{"/d/Quillmere/exports/user-env.sh", "/h", "/d"};
    const scanned_text s = scan_startup_text(text, len, shell, complete_only, target);

    size_t lines = 1;
    for (size_t i = 0; i < len; ++i) lines += text[i] == '\n' ? 1 : 0;
    size_t last_line = 1, assigns = 0, sources = 0;
    for (const scan_step &st : s.steps) {
        FUZZ_CHECK(st.line >= last_line && st.line <= lines);
        last_line = st.line;
        // No shell at all for a branch none can take ("elif" of a test the
        // "if" already made).
        FUZZ_CHECK((st.shells & ~k_any) == 0);
        switch (st.kind) {
            case scan_step::assigns:
                FUZZ_CHECK(st.ref == assigns++);  // each assignment once, in order
                FUZZ_CHECK(s.assignments[st.ref].line == st.line);
                FUZZ_CHECK(!s.assignments[st.ref].name.empty());
                break;
            case scan_step::sources:
                FUZZ_CHECK(shell && st.ref == sources++);
                FUZZ_CHECK(s.sourced[st.ref][0] == '/');
                break;
            case scan_step::loads:
                FUZZ_CHECK(shell);
                break;
        }
    }
    FUZZ_CHECK(assigns == s.assignments.size() && sources == s.sourced.size());
    // An assignment's value is the rest of its line: never a line feed.
    for (const scanned_assignment &a : s.assignments)
        FUZZ_CHECK(a.value.find('\n') == std::string::npos);
    return 0;
}
