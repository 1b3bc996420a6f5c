// The pictures' share of the start-up: what it reads now (the application and group
// icons; faces wait until they are asked for), beside what it read when every list was
// filled at start (255 face bitmaps in two sizes and the emoticons), and the cost of
// the first face icon a window asks for. Pictures from the build's program folder.
#include <benchmark/benchmark.h>

#include "ui/widgets/pictures.h"

namespace {

void BM_StartUpPictures(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(pictureStore()->LoadFaceImages());
}
BENCHMARK(BM_StartUpPictures)->Unit(benchmark::kMillisecond);

void BM_EveryListFilled(benchmark::State &state) {
    PictureStore &store = *pictureStore();
    for (auto _ : state) {
        store.LoadFaceImages();
        benchmark::DoNotOptimize(store.LargeFaceList());
        benchmark::DoNotOptimize(store.SmallFaceList());
        benchmark::DoNotOptimize(store.EmoticonList());
    }
}
BENCHMARK(BM_EveryListFilled)->Unit(benchmark::kMillisecond);

void BM_FirstFaceIcon(benchmark::State &state) {
    PictureStore &store = *pictureStore();
    for (auto _ : state) {
        state.PauseTiming();
        store.LoadFaceImages();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.GetLargeFaceIcon(3, 0));
    }
}
BENCHMARK(BM_FirstFaceIcon)->Unit(benchmark::kMicrosecond);

}  // namespace
