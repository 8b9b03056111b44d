// The list view's rows: 100,000 rows added inside an update bracket, and the
// display texts of 1,000 visible lines asked through the view's model; then
// the paths a user takes on a shown view of 100,000 rows: deleting and
// dragging every second line, and clearing a filtered list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelection>
#include <memory>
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

// A shown view of 100,000 rows whose every second line is selected with one
// select() call, with an owner that hears every selection report.
std::unique_ptr<TVirtualListView> ShownListEverySecondSelected(size_t& AReports) {
  auto list = std::make_unique<TVirtualListView>();
  Columns(*list);
  Fill(*list, 100000);
  list->SetMultiSelect(true);
  list->resize(640, 480);
  list->show();
  QApplication::processEvents();
  TVirtualListModel* model = list->Model();
  QItemSelection selection;
  for (int line = 0; line < model->rowCount(); line += 2)
    selection.select(model->index(line, 0), model->index(line, model->columnCount() - 1));
  // The ranges hold whole lines already; the Rows flag would merge them one by
  // one, in quadratic time inside Qt.
  list->selectionModel()->select(selection, QItemSelectionModel::Select);
  list->OnSelectVirtualListItem = [&AReports](TVirtualListView*, int32_t, bool, int32_t, int32_t) {
    ++AReports;
  };
  QApplication::processEvents();
  return list;
}

// One action on the 50,000 selected lines, timed up to the repainted view.
template <typename Action>
void TimeOnEverySecondSelected(benchmark::State& state, const Action& AAction) {
  std::unique_ptr<TVirtualListView> list;
  size_t reports = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.reset();
    list = ShownListEverySecondSelected(reports);
    state.ResumeTiming();
    AAction(*list);
    QApplication::processEvents();
  }
  state.counters["rows left"] = list->GetItemCount();
  state.counters["reports"] = static_cast<double>(reports) / static_cast<double>(state.iterations());
}

// Del on 50,000 scattered selected lines.
void DeleteEverySecondSelectedLine(benchmark::State& state) {
  TimeOnEverySecondSelected(state, [](TVirtualListView& AList) { AList.DeleteSelectedItems(); });
}
BENCHMARK(DeleteEverySecondSelectedLine)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The same selection dragged onto line 1,000.
void DragEverySecondSelectedLine(benchmark::State& state) {
  TimeOnEverySecondSelected(state, [](TVirtualListView& AList) { AList.DropSelectionOnLine(1000); });
}
BENCHMARK(DragEverySecondSelectedLine)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

// 100,000 shown rows filtered to the 40,951 whose name holds a 7, then cleared:
// no line may be left.
void FilterThenClearShownList(benchmark::State& state) {
  std::unique_ptr<TVirtualListView> list;
  TVirtualListViewFilterRec f;
  f.ColumnType = 1;
  f.Operator = 2;
  f.Text = "7";
  for (auto _ : state) {
    state.PauseTiming();
    list.reset();
    list = std::make_unique<TVirtualListView>();
    Columns(*list);
    Fill(*list, 100000);
    list->Filters = {f};
    list->resize(640, 480);
    list->show();
    QApplication::processEvents();
    state.ResumeTiming();
    list->SetFilterOn(true);
    QApplication::processEvents();
    list->ClearItems();
    QApplication::processEvents();
  }
  state.counters["lines left"] = list->Model()->rowCount();
}
BENCHMARK(FilterThenClearShownList)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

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
