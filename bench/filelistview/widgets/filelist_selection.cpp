// The file list view's selection when the rows change, on 100,000 items: (a) a sort by
// name with every 10th row selected, beside the same sort with nothing selected (the
// selection follows its files); (b) a drop of 50,000 scattered rows (every other row),
// beside the drop of one block of 50,000 rows; (c) the Delete of those 50,000 scattered
// rows, with and without a handler of the deselection reports; (d) a selectAll and a
// Delete of every row whose report handler posts one queued call a report, as a host's
// QTimer::singleShot(0, …) does, beside the same handler posting nothing; (e) the second
// half of the rows selected in one step beside every other row of the first half selected
// (25,000 ranges), whose first report's handler deselects that file, beside a handler that
// changes nothing (every later file is then reported only if it still stands selected).
// Runs offscreen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTimer>
#include <string>
#include <utility>

#include "ViewBenchMain.h"
#include "filelistview/widgets/KelmFileListView.h"

namespace {

constexpr int kItems = 100000;

void Fill(TFileListView& AView) {
  uint32_t seed = 20261214;
  AView.BeginUpdate();
  for (int i = 0; i < kItems; ++i) {
    seed = seed * 1103515245u + 12345u;
    TFileListViewItem item;
    item.Name = "font " + std::to_string(seed >> 8) + " " + std::to_string(i) + ".ttf";
    item.FileName = "/usr/share/fonts/truetype/" + item.Name;
    item.TypeStr = "TTF";
    item.ID = i + 1;
    AView.Items.push_back(std::move(item));
  }
  AView.EndUpdate();
}

// Selects every AStep-th row from AFirst on, up to ACount rows (AStep 1: one block), in
// one step onto an empty selection.
void SelectRows(TFileListView& AView, int AFirst, int AStep, int ACount) {
  QItemSelection rows;
  const QAbstractItemModel& model = *AView.model();
  const auto range = [&](int ATop, int ABottom) {
    rows.append(
        QItemSelectionRange(model.index(ATop, 0), model.index(ABottom, model.columnCount() - 1)));
  };
  if (AStep == 1)
    range(AFirst, AFirst + ACount - 1);
  else
    for (int k = 0, row = AFirst; k < ACount && row < kItems; ++k, row += AStep) range(row, row);
  AView.selectionModel()->clearSelection();
  AView.selectionModel()->select(rows, QItemSelectionModel::Select);
}

// Arg 0: nothing selected; 1: every 10th row. Ascending and descending in turn, so that
// every sort moves every item.
void SortByName(benchmark::State& state) {
  TFileListView view;
  view.SetMultiSelect(true);
  Fill(view);
  if (state.range(0) == 1) SelectRows(view, 0, 10, kItems / 10);
  bool descending = true;
  for (auto _ : state) {
    view.SortByColumn(flvColName, 0, descending);
    descending = !descending;
  }
  state.counters["selected"] = static_cast<double>(view.selectionModel()->selection().size());
}
BENCHMARK(SortByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: one block of 50,000 rows; 1: every other row.
void DropRows(benchmark::State& state) {
  TFileListView view;
  view.SetMultiSelect(true);
  Fill(view);
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 0)
      SelectRows(view, kItems / 4, 1, kItems / 2);
    else
      SelectRows(view, 1, 2, kItems / 2);
    state.ResumeTiming();
    view.DropSelectedRows(kItems / 2 + 7);
  }
}
BENCHMARK(DropRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Delete of every other row, with no handler and with a handler of the reports (each
// file is reported deselected before the removal).
void RemoveScatteredRows(benchmark::State& state) {
  TFileListView view;
  view.SetMultiSelect(true);
  int64_t reports = 0;
  if (state.range(0) == 1)
    view.OnSelectFileListItem = [&reports](TFileListView*, int32_t, bool, int32_t, int32_t,
                                           const std::string&) { ++reports; };
  for (auto _ : state) {
    state.PauseTiming();
    view.RemoveAll();
    Fill(view);
    SelectRows(view, 1, 2, kItems / 2);
    state.ResumeTiming();
    view.RemoveSelected();
  }
  state.counters["reports"] = static_cast<double>(reports);
}
BENCHMARK(RemoveScatteredRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the application's loop has done before the user's next step: the layout Qt's view
// delayed, and what that and the step posted (the scroll bars' call to the view, which
// selectAll would otherwise post inside the step, and the calls of the handler).
void Drain(TFileListView& AView) {
  AView.doItemsLayout();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

// Arg 0: selectAll, 1: the Delete of every row; arg 1: the handler posts nothing, or one
// call a report. The view asks Qt for a deletion posted to it after every report, and Qt's
// queue holds every call posted so far.
void ReportsPostingCalls(benchmark::State& state) {
  const bool removal = state.range(0) == 1, posting = state.range(1) == 1;
  QObject host;
  TFileListView view;
  view.SetMultiSelect(true);
  bool timed = false;
  int64_t reports = 0, calls = 0;
  view.OnSelectFileListItem = [&](TFileListView*, int32_t, bool, int32_t, int32_t,
                                  const std::string&) {
    if (!timed) return;
    ++reports;
    if (posting) QTimer::singleShot(0, &host, [&calls] { ++calls; });
  };
  for (auto _ : state) {
    state.PauseTiming();
    timed = false;
    view.RemoveAll();
    Fill(view);
    if (removal) view.selectAll();
    Drain(view);
    timed = true;
    state.ResumeTiming();
    if (removal)
      view.RemoveSelected();
    else
      view.selectAll();
    state.PauseTiming();
    timed = false;
    Drain(view);
    state.ResumeTiming();
  }
  state.counters["reports"] = static_cast<double>(reports);
  state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(ReportsPostingCalls)
    ->ArgNames({"delete", "posting"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Arg 0: the handler changes nothing; 1: it deselects the first file reported. Qt's own
// change is cheap here: a change that splits the scattered ranges (a Shift+click from the
// first row to the middle one) costs Qt's selection model seconds, whatever the reports do.
void SelectBlockBesideScatteredRows(benchmark::State& state) {
  const bool changing = state.range(0) == 1;
  TFileListView view;
  view.SetMultiSelect(true);
  Fill(view);
  bool timed = false, changed = false;
  int64_t reports = 0;
  view.OnSelectFileListItem = [&](TFileListView* ASender, int32_t ARow, bool, int32_t, int32_t,
                                  const std::string&) {
    if (!timed) return;
    ++reports;
    if (changing && !std::exchange(changed, true))
      ASender->selectionModel()->select(ASender->model()->index(ARow, 0),
                                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  };
  const QAbstractItemModel& model = *view.model();
  const QItemSelection block(model.index(kItems / 2, 0),
                             model.index(kItems - 1, model.columnCount() - 1));
  for (auto _ : state) {
    state.PauseTiming();
    timed = false;
    SelectRows(view, 1, 2, kItems / 4);
    timed = true;
    changed = false;
    state.ResumeTiming();
    view.selectionModel()->select(block, QItemSelectionModel::Select);
  }
  state.counters["reports"] = static_cast<double>(reports);
}
BENCHMARK(SelectBlockBesideScatteredRows)
    ->ArgName("changing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunViewBenchmarks(argc, argv);
}
