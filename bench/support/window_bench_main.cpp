// The main of the benchmarks that measure windows: the wx application with the
// program's pictures from the build's program folder, then the benchmarks.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include "bench/support/benchmarks_end.h"
#include "ui/app/zyn_app.h"

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    auto *app = new CZynApp();
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    app->programDir = wxString(TALVO_BINARY_DIR) + "/bin/";
    app->LoadFaceImages();
    benchmark::RunSpecifiedBenchmarks();
    RunBenchmarksEnd();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
