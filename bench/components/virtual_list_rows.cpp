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

// Names in shuffled order with many equal keys, as a sort by one column meets them.
void FillShuffled(TVirtualListRows& ARows) {
  ARows.AddColumn(vlvColCustomStr, 0, "Name", 100);
  ARows.AddColumn(vlvColCustomInt, 0, "Size", 80);
  ARows.BeginUpdate();
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 100000; ++i) {
    seed = seed * 1103515245u + 12345u;
    ARows.AddItem(i, {"name " + std::to_string(seed % 20000)}, {static_cast<int32_t>(seed % 7)});
  }
  ARows.EndUpdate();
}

void SortByText(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TVirtualListRows rows;
    FillShuffled(rows);
    rows.SortStable = state.range(0) != 0;
    state.ResumeTiming();
    rows.SortAscending(vlvColCustomStr, 0);
  }
}
BENCHMARK(SortByText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void FilterRows(benchmark::State& state) {
  TVirtualListRows rows;
  FillShuffled(rows);
  TVirtualListViewFilterRec f;
  f.ColumnType = 1;
  f.Operator = 2;
  f.Text = "99";
  rows.Filters = {f};
  for (auto _ : state) {
    rows.ApplyFilter();
    benchmark::DoNotOptimize(rows.FilteredIndexes.size());
  }
}
BENCHMARK(FilterRows)->Unit(benchmark::kMillisecond);

void DeleteEverySecondRow(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TVirtualListRows rows;
    FillShuffled(rows);
    std::vector<bool> toGo(100000);
    for (size_t i = 0; i < toGo.size(); i += 2) toGo[i] = true;
    state.ResumeTiming();
    rows.DeleteLines(toGo);
  }
}
BENCHMARK(DeleteEverySecondRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  {
    // The first view loads the style and the fonts; that is not the rows' cost.
    TVirtualListView warmUp;
    Columns(warmUp);
    Fill(warmUp, 10);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
