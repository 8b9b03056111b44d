// The file list view's model answering one screen of 40 rows, as painting asks it: in
// the font-files window's eleven columns and with all 74 column kinds shown, each row's
// item carrying read information of every kind.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ViewBenchMain.h"
#include "filelistview/widgets/KelmFileListView.h"

namespace {

constexpr int kItems = 1000;
constexpr int kScreenRows = 40;

// Adds kItems rows between BeginUpdate and EndUpdate. Each row appends one record to each info
// array and stores that record's index, so every array grows in step with Items.
void Fill(TFileListView& AView) {
  AView.BeginUpdate();
  for (int i = 0; i < kItems; ++i) {
    TFileListViewItem item;
    // i % 17 spreads the files over seventeen album folders. For example, i = 500 gives "Album
    // 7/500 - Some Band - A Song Title.mp3".
    item.FileName = "/home/user/Music/Some Band/Album " + std::to_string(i % 17) + "/" +
                    std::to_string(i) + " - Some Band - A Song Title.mp3";
    // The name is everything after the last slash. rfind always finds one here, since every path
    // is built with slashes.
    item.Name = item.FileName.substr(item.FileName.rfind('/') + 1);
    item.TypeStr = "MP3";
    item.FileType = 3;
    item.IconIndex = AView.IconIndexOf(item.FileName, false);
    item.Size = 1234567 + i * 4099LL;
    // The date advances by 1/97 of a day per item, so i = 500 gives about 45311.15.
    item.Date = 45306.0 + i / 97.0;
    item.PathLength = static_cast<int32_t>(item.FileName.size());
    item.FolderLevel = 5;
    item.CustomStrColumns = {"Some Font Family " + std::to_string(i)};
    item.CustomIntColumns = {i * 1000LL};
    // Appends a default record, sets Read on it, and returns its index as the array's last
    // position. The first item gets 0 in each array, the second 1, and so on.
    const auto slot = [](auto& AInfos) {
      AInfos.emplace_back();
      AInfos.back().Read = true;
      return static_cast<int32_t>(AInfos.size() - 1);
    };
    item.AudioInfoIndex = slot(AView.AudioInfos);
    // The reference taken here stays usable only until AudioInfos grows again, which happens in
    // the next loop pass.
    TFileListViewAudioInfo& audio = AView.AudioInfos.back();
    audio.Artist = "Some Band";
    audio.Title = "A Song Title";
    audio.Album = "Album";
    audio.Track = "07/12";
    audio.Channels = aicStereo;
    audio.SampleRate = 44100;
    audio.BitRate = 320;
    audio.Duration = 200 + i % 300;
    item.VideoInfoIndex = slot(AView.VideoInfos);
    AView.VideoInfos.back().Width = 1920;
    AView.VideoInfos.back().Height = 1080;
    AView.VideoInfos.back().FramesPerSecond = 23.976;
    item.ImageInfoIndex = slot(AView.ImageInfos);
    AView.ImageInfos.back().Width = 640;
    AView.ImageInfos.back().Height = 480;
    AView.ImageInfos.back().ColorDepth = 24;
    AView.ImageInfos.back().ResolutionHorz = 72;
    item.TextInfoIndex = slot(AView.TextInfos);
    AView.TextInfos.back().Encoding = 65001;
    AView.TextInfos.back().LineBreak = 10;
    AView.TextInfos.back().FirstChars =
        "  Some opening\n\nlines of   a text file that go on for a while";
    item.DocumentInfoIndex = slot(AView.DocumentInfos);
    item.AttributeInfoIndex = slot(AView.AttributeInfos);
    AView.AttributeInfos.back().DateModified = item.Date;
    AView.AttributeInfos.back().DateAccessed = item.Date + 1;
    AView.AttributeInfos.back().DateAttrChanged = item.Date + 2;
    item.VolumeInfoIndex = slot(AView.VolumeInfos);
    // The checksum record is appended without the slot helper, so Read is not set on it. Its index
    // is computed the same way, after its first checksum text is filled.
    AView.CheckSumInfos.emplace_back();
    AView.CheckSumInfos.back().CheckSums[0] = "D41D8CD98F00B204E9800998ECF8427E";
    item.CheckSumInfoIndex = static_cast<int32_t>(AView.CheckSumInfos.size() - 1);
    item.FolderInfoIndex = AView.AddFolderInfo(1, 2, 3, 4, 5);
    AView.Items.push_back(std::move(item));
  }
  AView.EndUpdate();
}

// The eleven columns of the font-files window, all shown.
void FontFilesColumns(TFileListView& AView) {
  AView.ClearItemsAndColumns();
  for (TFileListViewColumnType kind :
       {flvColCustomStr, flvColExt, flvColName, flvColFolder, flvColType, flvColSize,
        flvColDateModified, flvColDateAccessed, flvColDateAttrChanged, flvColAttributeHidden,
        flvColPath})
    AView.AddColumn(kind, true);
  AView.DisplayOptions.DateFormat = "mm/dd/yy hh:nn:ss ampm";
}

// Adds every column kind from flvColName up to, but not including, flvColMax, stepping through the
// enum's integer values.
void AllColumns(TFileListView& AView) {
  AView.ClearItemsAndColumns();
  for (int32_t kind = flvColName; kind < flvColMax; ++kind)
    AView.AddColumn(static_cast<TFileListViewColumnType>(kind), true);
  AView.DisplayOptions.DateFormat = "mm/dd/yy hh:nn:ss ampm";
}

// One screen: the display text of every cell, and with Arg 1 also the alignment and
// the first column's picture that painting asks as well. The figure is per row.
void Screen(benchmark::State& state, void (*AColumns)(TFileListView&)) {
  TFileListView view;
  AColumns(view);
  Fill(view);
  const QAbstractItemModel* model = view.model();
  const int columns = model->columnCount();
  // Any nonzero argument adds the alignment and decoration lookups to each cell.
  const bool allRoles = state.range(0) != 0;
  size_t total = 0;
  for (auto _ : state) {
    // The screen is rows 500 to 539, inside the 1000 rows Fill adds.
    for (int row = 500; row < 500 + kScreenRows; ++row)
      for (int column = 0; column < columns; ++column) {
        const QModelIndex index = model->index(row, column);
        // The text lengths are summed into total, which DoNotOptimize keeps, so the lookups cannot
        // be dropped.
        total += static_cast<size_t>(index.data().toString().size());
        if (!allRoles) continue;
        total += static_cast<size_t>(index.data(Qt::TextAlignmentRole).toInt());
        total += index.data(Qt::DecorationRole).isValid() ? 1 : 0;
      }
  }
  benchmark::DoNotOptimize(total);
  // Seconds per row (printed with its SI prefix: "u" is microseconds).
  state.counters["per_row"] = benchmark::Counter(
      kScreenRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Reports the model's own column count, as read before timing.
  state.counters["columns"] = columns;
}

void FontFilesScreen(benchmark::State& state) {
  Screen(state, FontFilesColumns);
}
// Registers two runs: Arg 0 times text only, Arg 1 times every role.
BENCHMARK(FontFilesScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void AllKindsScreen(benchmark::State& state) {
  Screen(state, AllColumns);
}
BENCHMARK(AllKindsScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunViewBenchmarks(argc, argv);
}
