// The list view's rows: 100,000 rows added inside an update bracket, and the
// display texts of 1,000 visible lines asked through the view's model.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "components/VirtualListView.h"

namespace {

void Fill(TVirtualListView& AList, int32_t ARows) {
  AList.BeginUpdate();
  for (int32_t i = 0; i < ARows; ++i)
    AList.AddItem(i, {"row " + std::to_string(i), "second"}, {i, i * 7});
  AList.EndUpdate();
}

void Columns(TVirtualListView& AList) {
  AList.AddColumn(vlvColCustomStr, 0, "Name", 100);
  AList.AddColumn(vlvColCustomStr, 1, "Other", 100);
  AList.AddColumn(vlvColCustomInt, 0, "Size", 80, 0, taRightJustify, vlvEditNone,
                  vlvFormatBytesToBestUnit);
  AList.AddColumn(vlvColCustomInt, 1, "Share", 80, 0, taRightJustify, vlvEditNone,
                  vlvFormat100To1Percent);
}

void AddRowsInBracket(benchmark::State& state) {
  for (auto _ : state) {
    TVirtualListView list;
    Columns(list);
    Fill(list, 100000);
    benchmark::DoNotOptimize(list.GetItemCount());
  }
}
BENCHMARK(AddRowsInBracket)->Unit(benchmark::kMillisecond);

void DataForVisibleLines(benchmark::State& state) {
  TVirtualListView list;
  Columns(list);
  Fill(list, 100000);
  TVirtualListModel* model = list.Model();
  size_t total = 0;
  for (auto _ : state) {
    for (int line = 50000; line < 51000; ++line)
      for (int column = 0; column < 4; ++column)
        total += static_cast<size_t>(model->index(line, column).data().toString().size());
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(DataForVisibleLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
