// The image readers against outside judges: ImageMagick, cwebp, png2icns,
// opj_compress, heif-enc and cjxl make the files; identify, python3 PIL,
// exiftool, pnmfile, icns2png and file say what they hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "fileinfo/KelmExifReader.h"
#include "fileinfo/KelmImageInfo.h"
#include "fileinfo/MediaJudge.h"
#include "foundation/KelmBasic.h"

namespace {

const char kConvert[] = "/usr/bin/convert";
const char kIdentify[] = "/usr/bin/identify";
const char kExiftool[] = "/usr/bin/exiftool";

// "-Tag=value" lines of exiftool -args as a map from Tag (with its group when asked for).
std::map<std::string, std::string> ExifArgs(const std::string& AOptions, const std::string& AFile) {
  std::map<std::string, std::string> result;
  for (const std::string& line : python_judge::Lines(CommandOutput(
           std::string(kExiftool) + " -n -args " + AOptions + " " + ShellQuoted(AFile)))) {
    const size_t eq = line.find('=');
    if (line.size() > 1 && line[0] == '-' && eq != std::string::npos)
      result[line.substr(1, eq - 1)] = line.substr(eq + 1);
  }
  return result;
}

class ImageJudges : public TempFolderTest {
 protected:
  void SetUp() override {
    for (const char* tool : {kConvert, kIdentify, kExiftool, "/usr/bin/file"}) {
      if (access(tool, X_OK) != 0) FAIL() << tool << " is missing (./test installs it)";
    }
    if (CommandOutput("/usr/bin/python3 -c 'import PIL' 2>/dev/null && echo ok") != "ok\n")
      FAIL() << "python3 PIL is missing (./test installs python3-pil)";
  }

  // Runs convert with AArguments to make the file AName; returns its path.
  std::string Convert(const std::string& AArguments, const std::string& AName) {
    const std::string path = P(AName);
    const std::string out =
        RunCommand(std::string(kConvert) + " " + AArguments + " " + ShellQuoted(path));
    EXPECT_EQ(out, "rc=0") << AArguments;
    return path;
  }

  void Exiftool(const std::string& AArguments, const std::string& APath) {
    const std::string out = RunCommand(std::string(kExiftool) + " -q -overwrite_original " +
                                       AArguments + " " + ShellQuoted(APath));
    EXPECT_EQ(out, "rc=0") << AArguments;
  }

  // PIL's "width height frames" for each file, in one python3 run; "-" where PIL cannot open it.
  static std::vector<std::string> PilSizes(const std::vector<std::string>& AFiles) {
    std::string input;
    for (const std::string& file : AFiles) input += python_judge::ToHex(file) + "\n";
    return python_judge::Lines(python_judge::RunPython(R"(
import sys
from PIL import Image
for line in sys.stdin:
    try:
        with Image.open(bytes.fromhex(line.strip()).decode()) as im:
            print(im.size[0], im.size[1], getattr(im, "n_frames", 1))
    except Exception:
        print("-")
)",
                                                       input));
  }

  // Width and Height against identify's first-frame canvas, the format against
  // file -b, and, where PIL opens the file, against PIL's size.
  static void ExpectJudgesAgree(const std::string& APath, const TImageInfo& AInfo,
                                const std::string& APil, bool APilOpens) {
    SCOPED_TRACE(APath);
    const std::string size = std::to_string(AInfo.Width) + " " + std::to_string(AInfo.Height);
    EXPECT_EQ(
        CommandOutput(std::string(kIdentify) + " -format '%W %H' " + ShellQuoted(APath + "[0]")),
        size);
    if (APilOpens) {
      EXPECT_EQ(APil.substr(0, APil.rfind(' ')), size);
    } else {
      EXPECT_EQ(APil, "-");
    }
    static const std::map<TImageInfoFormat, std::string> kFileNames = {
        {iifPNG, "PNG image data"}, {iifJPG, "JPEG image data"}, {iifGIF, "GIF image data"},
        {iifMNG, "MNG video data"}, {iifJNG, "JNG video data"}};
    ASSERT_TRUE(kFileNames.count(AInfo.Format)) << AInfo.Format;
    const std::string fileSays = CommandOutput("/usr/bin/file -b " + ShellQuoted(APath));
    EXPECT_EQ(fileSays.rfind(kFileNames.at(AInfo.Format), 0), 0u) << fileSays;
  }

  // The APP1 segment that holds the EXIF block, read by the EXIF reader.
  static TExifReader ReadExif(const std::string& APath) {
    const std::string bytes = ReadBytes(APath);
    const size_t app1 = bytes.find(std::string("\xFF\xE1", 2));
    EXPECT_NE(app1, std::string::npos);
    EXPECT_EQ(bytes.compare(app1 + 4, 6, std::string("Exif\0\0", 6)), 0);
    TInfoMemorySource source(bytes);
    TExifReader exif;
    EXPECT_TRUE(exif.ReadFromStream(source, static_cast<int64_t>(app1)));
    return exif;
  }
};

TEST_F(ImageJudges, SizeFormatAndFrameCountMatchIdentifyPilAndFile) {
  const struct {
    std::string name;
    std::string arguments;
    TImageInfoFormat format;
    bool pilOpens;
    std::string fileDetail;  // what file -b must also say, so the fixture is the kind it claims
  } cases[] = {
      {"grey1.png", "-size 33x17 gradient:white-black -type Bilevel -depth 1 PNG:", iifPNG, true, "1-bit grayscale"},
      {"palette8.png", "-size 40x30 gradient:red-blue -colors 8 -type Palette PNG8:", iifPNG,
       true, "8-bit colormap"},
      {"rgba16.png",
       "-size 21x13 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel "
       "-depth 16 PNG64:",
       iifPNG, true, "16-bit/color RGBA"},
      {"baseline.jpg", "-size 64x48 gradient:red-blue -interlace None JPEG:", iifJPG, true, "baseline"},
      {"progressive.jpg", "-size 65x49 gradient:red-blue -interlace Plane JPEG:", iifJPG, true, "progressive"},
      {"animated.gif",
       "-size 20x20 xc:red \\( -size 10x10 xc:blue -repage +5+5 \\) \\( -size 20x20 xc:green \\) "
       "-set delay 10 GIF:",
       iifGIF, true, "version 89a"},
      {"moving.mng", "-size 31x19 gradient:red-blue MNG:", iifMNG, false, "31 x 19"},
      {"still.jng", "-size 29x23 gradient:red-blue JNG:", iifJNG, false, "29 x 23"},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    // The format prefix must sit right before the output name.
    const size_t colon = c.arguments.rfind(' ');
    const std::string path = P(c.name);
    const std::string out = RunCommand(std::string(kConvert) + " " + c.arguments.substr(0, colon) +
                                       " " + ShellQuoted(c.arguments.substr(colon + 1) + path));
    ASSERT_EQ(out, "rc=0") << c.arguments;
    paths.push_back(path);
  }
  const std::vector<std::string> pil = PilSizes(paths);
  ASSERT_EQ(pil.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(paths[i])) << paths[i] << " " << info.Error;
    EXPECT_EQ(info.Format, cases[i].format) << paths[i];
    ExpectJudgesAgree(paths[i], info, pil[i], cases[i].pilOpens);
    EXPECT_NE(CommandOutput("/usr/bin/file -b " + ShellQuoted(paths[i])).find(cases[i].fileDetail),
              std::string::npos)
        << paths[i];
    if (info.Format == iifGIF) {
      // Every frame counts, also the one placed at +5,+5 that starts inside the others' data.
      EXPECT_EQ(std::to_string(info.ImageCount), pil[i].substr(pil[i].rfind(' ') + 1));
      EXPECT_EQ(ExifArgs("-FrameCount", paths[i])["FrameCount"], std::to_string(info.ImageCount));
      EXPECT_EQ(info.ImageCount, 3);
    }
  }
}

TEST_F(ImageJudges, ExifFieldsAndResolutionMatchExiftoolInBothByteOrders) {
  for (const std::string order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    // The JFIF density comes first: exiftool copies it into every new IFD0.
    const std::string path =
        Convert("-size 64x48 gradient:red-blue -density 72 -units PixelsPerInch", order + ".jpg");
    Exiftool("-EXIF:all=", path);
    Exiftool("-ExifByteOrder=" + order +
                 " -Make='Kelm Optics' -Model='K-7 Mk II' -Software='Judge 1.0'"
                 " -ModifyDate='2024:02:29 13:14:15' -Copyright='(c) Somebody'"
                 " -Orientation#=6 -ImageDescription='A gradient, left to right'",
             path);
    const TExifReader exif = ReadExif(path);
    EXPECT_EQ(exif.BigEndian, order == "MM");
    auto ifd0 = ExifArgs("-IFD0:all", path);
    EXPECT_EQ(exif.Make, ifd0["Make"]);
    EXPECT_EQ(exif.Model, ifd0["Model"]);
    EXPECT_EQ(exif.Software, ifd0["Software"]);
    EXPECT_EQ(exif.DateTime, ifd0["ModifyDate"]);
    EXPECT_EQ(exif.Copyright, ifd0["Copyright"]);
    EXPECT_EQ(std::to_string(exif.Orientation), ifd0["Orientation"]);
    EXPECT_EQ(exif.ImageDescription, ifd0["ImageDescription"]);
    EXPECT_EQ(exif.Make, "Kelm Optics");  // the judge read something

    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(path)) << info.Error;
    ExpectJudgesAgree(path, info, PilSizes({path}).at(0), true);
    // JFIF and EXIF agree here; exiftool answers with the EXIF codes.
    auto resolution = ExifArgs("-XResolution -YResolution -ResolutionUnit", path);
    EXPECT_EQ(std::to_string(info.XResolution), resolution["XResolution"]);
    EXPECT_EQ(std::to_string(info.YResolution), resolution["YResolution"]);
    const std::string unit = resolution["ResolutionUnit"];
    EXPECT_EQ(info.ResolutionUnit,
              unit == "3" ? resolutionUnitCentimeter : resolutionUnitInch) << unit;
    EXPECT_TRUE(unit == "1" || unit == "2" || unit == "3") << unit;
  }
}

TEST_F(ImageJudges, JfifOnlyResolutionMatchesExiftool) {
  const struct {
    std::string units;
    std::string density;
  } cases[] = {{"PixelsPerInch", "96"}, {"PixelsPerCentimeter", "40"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    const std::string path = Convert("-size 16x8 xc:gray -density " + c.density + " -units " +
                                         c.units,
                                     c.units + ".jpg");
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(path)) << info.Error;
    auto resolution = ExifArgs("-JFIF:XResolution -JFIF:YResolution -JFIF:ResolutionUnit", path);
    EXPECT_EQ(std::to_string(info.XResolution), resolution["XResolution"]);
    EXPECT_EQ(std::to_string(info.YResolution), resolution["YResolution"]);
    // JFIF codes: 1 inch, 2 centimetre.
    EXPECT_EQ(info.ResolutionUnit,
              resolution["ResolutionUnit"] == "2" ? resolutionUnitCentimeter : resolutionUnitInch);
    EXPECT_EQ(std::to_string(info.XResolution), c.density);
  }
}

TEST_F(ImageJudges, SeparateJfifAndExifResolutionsTakeValuesFromJfifAndUnitFromExif) {
  const std::string path =
      Convert("-size 64x48 gradient:red-blue -density 72 -units PixelsPerInch", "separate.jpg");
  Exiftool("-JFIF:XResolution=72 -JFIF:YResolution=72 -EXIF:XResolution=300"
           " -EXIF:YResolution=300 -EXIF:ResolutionUnit=cm",
           path);
  auto judged = ExifArgs("-a -G1 -XResolution -YResolution -ResolutionUnit", path);
  ASSERT_EQ(judged["IFD0:XResolution"], "300");
  ASSERT_EQ(judged["IFD0:ResolutionUnit"], "3");
  TImageInfo info;
  EXPECT_TRUE(info.ReadFromFile(path)) << info.Error;
  // The first segment with a value gives it (APP0 here); the EXIF block that
  // carries a resolution decides the unit.
  EXPECT_EQ(std::to_string(info.XResolution), judged["JFIF:XResolution"]);
  EXPECT_EQ(std::to_string(info.YResolution), judged["JFIF:YResolution"]);
  EXPECT_EQ(info.ResolutionUnit, resolutionUnitCentimeter);
  ExpectJudgesAgree(path, info, PilSizes({path}).at(0), true);
}


// ---- Files made by outside programs ----

struct TMadeImage {
  std::string name;
  std::string make;  // shell commands run in the suite's folder, making the file
  bool ok;           // what ReadFromFile answers
  TImageInfoFormat format;
};

// What every judge script starts with: the files to judge, one hex-encoded
// path a line, and a way to run the outside programs.
constexpr const char* kJudgePrelude = R"PY(
import io, os, subprocess, sys
from PIL import Image
def run(args):
    r = subprocess.run(args, capture_output=True)
    return r.stdout.decode('latin-1').strip() if r.returncode == 0 else '-'
# exiftool once over all files (it starts slowly): each file's tags in order.
def exiftool(options, paths):
    tags = {path: [] for path in paths}
    current = paths[0] if len(paths) == 1 else None
    listed = subprocess.run(['exiftool', '-n', '-args'] + options + paths, capture_output=True)
    for line in listed.stdout.splitlines():
        # A file's name in the bytes of its path, decoded as the paths are.
        if line.startswith(b'======== '):
            current = os.fsdecode(line[9:])
            continue
        arg = line.decode('latin-1')
        if current in tags and arg.startswith('-'):
            key, _, value = arg[1:].partition('=')
            tags[current].append((key, value))
    return tags
paths = [os.fsdecode(bytes.fromhex(line.strip())) for line in sys.stdin if line.strip()]
)PY";

// A suite of files made by outside programs in its own folder and judged once.
template <auto ACases>
class TMadeImageSuite : public media_judge::TJudgeSuite<ACases> {
 protected:
  using Base = media_judge::TJudgeSuite<ACases>;
  // Fails the tests when a program of AToolCheck is missing; else makes every case's file
  // and runs AScript over them, one judged line per file.
  static void MakeAndJudge(const std::string& AToolCheck, const std::string& AWhat,
                           const char* AScript) {
    Base::unmade_ = media_judge::MissingTools(AToolCheck, AWhat);
    if (!Base::unmade_.empty()) return;
    Base::MakeShared([&] {
      std::string input;
      for (const TMadeImage& c : ACases()) {
        const std::string made =
            RunCommand("cd " + ShellQuoted(Base::folder_->Path()) + " && " + c.make);
        ASSERT_TRUE(made.ends_with("rc=0")) << c.name << ": " << made;
        input += python_judge::ToHex(*Base::folder_ / c.name) + "\n";
      }
      for (const std::string& line : python_judge::Lines(
               python_judge::RunPython(std::string(kJudgePrelude) + AScript, input)))
        Base::judged_.push_back(media_judge::ParseJudged(line));
    });
  }

  // Reads case AIndex by its file name, as the file list does.
  static TImageInfo ReadCase(size_t AIndex) {
    const TMadeImage& c = ACases()[AIndex];
    TImageInfo info;
    EXPECT_EQ(info.ReadFromFile(*Base::folder_ / c.name), c.ok) << info.Error;
    EXPECT_EQ(info.Format, c.format);
    return info;
  }
};

std::string SizeText(const TImageInfo& AInfo, const char* ASeparator = " ") {
  return std::to_string(AInfo.Width) + ASeparator + std::to_string(AInfo.Height);
}

// ---- The box and text formats, made by their own encoders and ImageMagick ----

// The start of a command making an 8-bit gradient picture: heif-enc stops at
// 16-bit input, opj_compress at ImageMagick's 16-bit gradients.
std::string Gradient(const std::string& ASize) {
  return "convert -size " + ASize + " gradient:red-blue -depth 8 ";
}

const std::vector<TMadeImage>& MadeImages() {
  static const std::vector<TMadeImage> cases = {
      {"opj.jp2", Gradient("64x48") + "opj.png && opj_compress -i opj.png -o opj.jp2", true,
       iifJ2K},
      {"opj.j2k", Gradient("64x48") + "opjc.png && opj_compress -i opjc.png -o opj.j2k", false,
       iifUnknow},
      {"im.jp2", "convert -size 37x23 gradient:red-blue -depth 8 im.jp2", true, iifJ2K},
      {"grey.jp2", "convert -size 40x30 gradient:white-black -colorspace Gray -depth 8 grey.jp2",
       true, iifJ2K},
      {"im.j2k", "convert -size 37x23 gradient:red-blue -depth 8 im.j2k", false, iifUnknow},
      {"enc.heic", Gradient("96x80") + "enc.png && heif-enc -q 50 enc.png -o enc.heic", true,
       iifHEIF},
      {"thumb.heic",
       Gradient("200x100") + "thumb.png && heif-enc -q 50 -t 64 thumb.png -o thumb.heic",
       true, iifHEIF},
      {"enc.avif", Gradient("96x80") + "avif.png && heif-enc -q 50 avif.png -o enc.avif", true,
       iifAVIF},
      {"im.heic", "convert -size 200x100 gradient:red-blue -depth 8 im.heic", true, iifHEIF},
      {"im.avif", "convert -size 128x64 gradient:red-blue -depth 8 im.avif", true, iifAVIF},
      // Below x265's smallest frame the image is a grid of one 64 x 64 tile.
      {"small.heic", Gradient("64x48") + "small.png && heif-enc -q 50 small.png -o small.heic",
       true,
       iifHEIF},
      {"enc.jxl", Gradient("64x48") + "jxl.png && cjxl jxl.png enc.jxl", false, iifUnknow},
      {"raw.pbm", "convert -size 33x17 gradient:white-black raw.pbm", true, iifPBM},
      {"plain.pbm", "convert -size 33x17 gradient:white-black -compress none plain.pbm", true,
       iifPBM},
      {"raw.pgm", "convert -size 41x19 gradient:white-black -depth 8 raw.pgm", true, iifPGM},
      {"wide.pgm", "convert -size 41x19 gradient:white-black -depth 16 wide.pgm", true, iifPGM},
      {"raw.ppm", "convert -size 64x48 gradient:red-blue -depth 8 raw.ppm", true, iifPPM},
      {"plain.ppm", "convert -size 64x48 gradient:red-blue -depth 8 -compress none plain.ppm",
       true, iifPPM},
      {"wide.ppm", "convert -size 64x48 gradient:red-blue -depth 16 wide.ppm", true, iifPPM},
      {"rgb.pam", "convert -size 227x149 gradient:red-blue -depth 8 rgb.pam", true, iifPAM},
      {"alpha.pam", "convert -size 20x10 xc:none -fill red -draw 'point 3,3' -depth 8 alpha.pam",
       true, iifPAM},
      {"colour.pfm", "convert -size 30x20 gradient:red-blue colour.pfm", true, iifPFM},
      {"bits.xbm", "convert -size 64x48 gradient:white-black bits.xbm", true, iifXBM},
      {"hex.xpm", "convert -size 64x48 gradient:red-blue hex.xpm", true, iifXPM},
      {"none.xpm", "convert -size 20x10 xc:none -fill red -draw 'point 3,3' none.xpm", true,
       iifXPM},
      {"alpha.xpm",
       "convert -size 20x10 gradient:red-blue -alpha set -region 5x5+0+0 -alpha transparent "
       "+region alpha.xpm",
       true, iifXPM},
  };
  return cases;
}

// identify's first-frame size, exiftool's sizes, bit depth and every image
// spatial extent, PIL's size where it opens the file, pnmfile's line and the
// first bytes.
constexpr const char* kMadeImageJudge = R"PY(
tags = exiftool(['-a', '-ImageWidth', '-ImageHeight', '-BitsPerComponent',
                 '-ImageSpatialExtent'], paths)
for path in paths:
    out = {'id': run(['identify', '-format', '%w %h', path + '[0]'])}
    extents = []
    for key, value in tags[path]:
        if key == 'ImageSpatialExtent':
            extents.append(value)
        else:
            out.setdefault('ex.' + key, value)
    out['ex.extents'] = ','.join(extents)
    try:
        with Image.open(path) as im:
            out['pil'] = '%d %d' % im.size
    except Exception:
        out['pil'] = '-'
    out['pnmfile'] = run(['pnmfile', path])
    with open(path, 'rb') as f:
        out['start'] = f.read(2).hex()
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class MadeImageJudges : public TMadeImageSuite<&MadeImages> {
 protected:
  static void SetUpTestSuite() {
    MakeAndJudge("command -v convert && command -v identify && command -v exiftool && "
                 "command -v opj_compress && command -v heif-enc && command -v cjxl && "
                 "command -v pnmfile && /usr/bin/python3 -c 'import PIL'",
                 "ImageMagick, exiftool, opj_compress, heif-enc, cjxl, pnmfile or python3 PIL",
                 kMadeImageJudge);
  }
};

TEST_F(MadeImageJudges, BoxFormatsMatchExiftoolAndIdentify) {
  // JPEG 2000: sizes and depths as exiftool has them.
  for (size_t i = 0; i < MadeImages().size(); ++i) {
    const std::string& name = MadeImages()[i].name;
    if (!name.ends_with(".jp2") && !name.ends_with(".j2k")) continue;
    SCOPED_TRACE(name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    if (name.ends_with(".j2k")) {
      // A bare codestream: the judges see a picture, the reader has no boxes to read.
      EXPECT_EQ(j["start"], "ff4f");
      EXPECT_NE(j["id"], "-");
      EXPECT_EQ(SizeText(info), "0 0");
      continue;
    }
    EXPECT_EQ(SizeText(info), j["id"]);
    EXPECT_EQ(SizeText(info), j["ex.ImageWidth"] + " " + j["ex.ImageHeight"]);
    const int bits = std::stoi(j["ex.BitsPerComponent"]);
    EXPECT_EQ(info.ColorDepth, (bits & 0x7F) + 1);
    EXPECT_EQ(info.ImageCount, 1);
    EXPECT_EQ(info.ColorSpace, name == "grey.jp2" ? 7 : 1);
  }
  // HEIF: sizes and counts by the image spatial extents.
  for (size_t i = 0; i < MadeImages().size(); ++i) {
    const std::string& name = MadeImages()[i].name;
    if (!name.ends_with(".heic") && !name.ends_with(".avif")) continue;
    SCOPED_TRACE(name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    // Every image spatial extent counts; the size is the primary picture's.
    TStrArray extents;
    SplitText(extents, ",", j["ex.extents"]);
    EXPECT_EQ(info.ImageCount, static_cast<int32_t>(extents.size()));
    EXPECT_EQ(SizeText(info), j["id"]);
    EXPECT_EQ(SizeText(info), j["ex.ImageWidth"] + " " + j["ex.ImageHeight"]);
    if (name == "small.heic") {
      // A grid whose one tile, 64 x 64, is larger than the picture.
      EXPECT_EQ(SizeText(info), "64 48");
      EXPECT_EQ(extents.size(), 2u);
    }
  }
  // JPEG XL: a codestream gives nothing.
  for (size_t i = 0; i < MadeImages().size(); ++i) {
    if (!MadeImages()[i].name.ends_with(".jxl")) continue;
    EXPECT_EQ(judged_[i]["start"], "ff0a");
    const TImageInfo info = ReadCase(i);
    EXPECT_EQ(SizeText(info), "0 0");
    EXPECT_EQ(info.ImageCount, 0);
  }
}

TEST_F(MadeImageJudges, TextHeaderSizesMatchIdentifyPilAndPnmfile) {
  for (size_t i = 0; i < MadeImages().size(); ++i) {
    const TMadeImage& c = MadeImages()[i];
    if (c.format < iifPBM || (c.format > iifPFM && c.format != iifXBM && c.format != iifXPM)) {
      continue;
    }
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    EXPECT_EQ(SizeText(info), j["id"]);
    EXPECT_EQ(info.ImageCount, 1);
    // PIL reads ImageMagick's PBM, PGM, PPM and XBM, not its PAM, PFM or XPM.
    const bool pil = c.format == iifPBM || c.format == iifPGM || c.format == iifPPM ||
                     c.format == iifXBM;
    EXPECT_EQ(j["pil"], pil ? SizeText(info) : "-");
    if (c.format >= iifPBM && c.format <= iifPAM) {
      // "PPM raw, 64 by 48  maxval 255", "PAM, 64 by 48 by 3 maxval 255"
      const std::string& said = j["pnmfile"];
      EXPECT_NE(said.find(SizeText(info, " by ")), std::string::npos) << said;
      const size_t maxval = said.find("maxval ");
      const bool wide = maxval != std::string::npos && std::stoi(said.substr(maxval + 7)) > 255;
      switch (c.format) {
        case iifPBM: EXPECT_EQ(info.ColorDepth, 1); break;
        case iifPGM: EXPECT_EQ(info.ColorDepth, wide ? 16 : 8); break;
        case iifPPM: EXPECT_EQ(info.ColorDepth, wide ? 32 : 24); break;
        default:
          EXPECT_NE(said.find(SizeText(info, " by ") + " by " + std::to_string(info.ColorDepth)),
                    std::string::npos)
              << said;
          break;
      }
    }
  }
  // The colours ImageMagick wrote decide colour space and depth.
  const std::map<std::string, std::pair<int32_t, int32_t>> xpm = {
      {"hex.xpm", {1, 24}}, {"none.xpm", {9, 0}}, {"alpha.xpm", {1, 32}}};
  for (const auto& [name, want] : xpm) {
    SCOPED_TRACE(name);
    const std::string text = ReadBytes(*folder_ / name);
    EXPECT_EQ(text.find("c None") != std::string::npos, name != "hex.xpm");
    EXPECT_EQ(text.find("c #") != std::string::npos, name != "none.xpm");
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(*folder_ / name));
    EXPECT_EQ(info.ColorSpace, want.first);
    EXPECT_EQ(info.ColorDepth, want.second);
  }
}

// ---- The fixed-header and directory formats, made by ImageMagick, cwebp and png2icns ----

// An icon made by ImageMagick turned into a cursor: ImageMagick writes its
// cursors as icons, so type 2 and hotspots (in the planes and bit-count
// fields) go in by hand.
const char kIcoToCur[] =
    "/usr/bin/python3 -c \"import struct; d = bytearray(open('cursor.ico', 'rb').read()); "
    "d[2] = 2; [d.__setitem__(slice(10 + 16 * i, 14 + 16 * i), struct.pack('<HH', 5 + i, 7)) "
    "for i in range(d[4])]; open('pointer.cur', 'wb').write(d)\"";

const std::vector<TMadeImage>& HeaderImages() {
  static const std::vector<TMadeImage> cases = {
      {"v3.bmp", Gradient("64x48") + "-type TrueColor -density 72 -units PixelsPerInch BMP3:v3.bmp",
       true, iifBMP},
      {"v5.bmp", Gradient("65x47") + "-type TrueColor -density 96 -units PixelsPerInch BMP:v5.bmp",
       true, iifBMP},
      {"palette.bmp", Gradient("40x30") + "-colors 16 -type Palette BMP3:palette.bmp", true,
       iifBMP},
      {"icon.ico", Gradient("300x300") + "-define icon:auto-resize=16,48,32,256 icon.ico", true,
       iifICO},
      {"small.ico", Gradient("64x64") + "-define icon:auto-resize=16,32 small.ico", true, iifICO},
      {"pointer.cur",
       Gradient("64x64") + "-define icon:auto-resize=32,48 cursor.ico && " + kIcoToCur, true,
       iifCUR},
      {"rgb.psd", Gradient("64x48") + "-type TrueColor rgb.psd", true, iifPSD},
      {"cmyk.psd", Gradient("64x48") + "-colorspace CMYK cmyk.psd", true, iifPSD},
      {"grey.psd", Gradient("64x48") + "-colorspace Gray grey.psd", true, iifPSD},
      {"rgb.tga", Gradient("64x48") + "-type TrueColor rgb.tga", true, iifTGA},
      {"grey.tga", Gradient("64x48") + "-colorspace Gray grey.tga", true, iifTGA},
      {"map.tga", Gradient("64x48") + "-type Palette map.tga", true, iifTGA},
      {"le.tif", Gradient("64x48") + "-type TrueColor -density 300 -units PixelsPerInch le.tif",
       true, iifTIFF},
      {"be.tif",
       Gradient("64x48") +
           "-type TrueColor -define tiff:endian=msb -density 118 -units PixelsPerCentimeter be.tif",
       true, iifTIFF},
      {"grey-alpha.tif",
       "convert -size 30x20 gradient:white-black -alpha set -channel A -evaluate set 50% +channel "
       "-colorspace Gray -depth 8 grey-alpha.tif",
       true, iifTIFF},
      {"pages.tif", Gradient("64x48") + "-type TrueColor page.png && convert page.png page.png "
                                        "page.png pages.tif",
       true, iifTIFF},
      {"lossy.webp", Gradient("64x48") + "lossy.png && cwebp -quiet lossy.png -o lossy.webp", true,
       iifWEBP},
      {"lossless.webp",
       Gradient("33x17") + "lossless.png && cwebp -quiet -lossless lossless.png -o lossless.webp",
       true, iifWEBP},
      {"alpha.webp",
       "convert -size 50x30 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel "
       "-depth 8 alpha.png && cwebp -quiet alpha.png -o alpha.webp",
       true, iifWEBP},
      {"family.icns",
       "for s in 16 32 48 256 512; do convert -size ${s}x${s} gradient:red-blue -alpha set -depth "
       "8 i$s.png; done && png2icns family.icns i16.png i32.png i48.png i256.png i512.png "
       ">/dev/null",
       true, iifICNS},
  };
  return cases;
}

// Sizes of every frame by identify; PIL's size, frame count, mode and icon
// entries (in directory order: size, bits, the embedded PNG's mode); the
// resolution, depth and colour-space fields exiftool reads; icns2png's list.
constexpr const char* kHeaderImageJudge = R"PY(
tags = exiftool(['-XResolution', '-YResolution', '-ResolutionUnit', '-BitsPerSample',
                 '-PhotometricInterpretation', '-PixelsPerMeterX', '-PixelsPerMeterY',
                 '-ColorSpace', '-BitDepth'], paths)
for path in paths:
    out = {'id': run(['identify', '-format', '%w %h;', path])}
    for key, value in tags[path]:
        out['ex.' + key] = value
    try:
        with Image.open(path) as im:
            out['pil'] = '%d %d' % im.size
            out['pil.frames'] = str(getattr(im, 'n_frames', 1))
            out['pil.mode'] = im.mode
            if im.format == 'ICO':
                data = open(path, 'rb').read()
                entries = []
                for e in sorted(im.ico.entry, key=lambda e: e['offset']):
                    png = data[e['offset']:e['offset'] + 8] == b'\x89PNG\r\n\x1a\n'
                    embedded = io.BytesIO(data[e['offset']:e['offset'] + e['size']])
                    mode = Image.open(embedded).mode if png else '-'
                    entries.append('%d %d %d %s' % (e['width'], e['height'], e['bpp'], mode))
                out['pil.entries'] = ';'.join(entries)
    except Exception:
        out['pil'] = '-'
    if path.endswith('.icns'):
        out['icns'] = run(['icns2png', '-l', path])
    with open(path, 'rb') as f:
        out['chunk'] = f.read(16)[12:].decode('latin-1')
    print(' '.join(k + '=' + v.encode().hex() for k, v in out.items()))
)PY";

class HeaderImageJudges : public TMadeImageSuite<&HeaderImages> {
 protected:
  static void SetUpTestSuite() {
    MakeAndJudge("command -v convert && command -v identify && command -v exiftool && "
                 "command -v cwebp && command -v png2icns && command -v icns2png && "
                 "/usr/bin/python3 -c 'import PIL'",
                 "ImageMagick, exiftool, cwebp, icnsutils or python3 PIL", kHeaderImageJudge);
  }
};

// Bits per pixel of a PIL mode.
int32_t ModeBits(const std::string& AMode) {
  static const std::map<std::string, int32_t> kBits = {
      {"1", 1}, {"L", 8}, {"P", 8}, {"LA", 16}, {"RGB", 24}, {"RGBA", 32}, {"CMYK", 32}};
  return kBits.count(AMode) ? kBits.at(AMode) : -1;
}

// The colour space a PIL mode stands for in the readers' codes.
int32_t ModeSpace(const std::string& AMode) {
  static const std::map<std::string, int32_t> kSpaces = {
      {"L", 7}, {"P", 9}, {"RGB", 1}, {"RGBA", 1}, {"CMYK", 2}};
  return kSpaces.count(AMode) ? kSpaces.at(AMode) : -1;
}

TEST_F(HeaderImageJudges, SizesAndIconEntriesMatchIdentifyAndPil) {
  // Every format: the size.
  for (size_t i = 0; i < HeaderImages().size(); ++i) {
    const TMadeImage& c = HeaderImages()[i];
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    // identify lists every image of an icon or cursor; the largest is read.
    TStrArray frames;
    SplitText(frames, ";", j["id"]);
    std::string largest = frames.at(0);
    if (c.format == iifICO || c.format == iifCUR) {
      for (const std::string& frame : frames) {
        if (!frame.empty() && std::stoi(frame) > std::stoi(largest)) largest = frame;
      }
    }
    if (c.format != iifICNS) EXPECT_EQ(SizeText(info), largest);
    // PIL has no cursors and no JPEG 2000 icon elements to measure.
    if (c.format != iifCUR && c.format != iifICNS) EXPECT_EQ(SizeText(info), j["pil"]);
    if (c.format == iifTIFF) {
      EXPECT_EQ(std::to_string(info.ImageCount), j["pil.frames"]);
      EXPECT_EQ(info.ImageCount, static_cast<int32_t>(frames.size()) - 1);  // after the last ';'
    }
  }
  // Icons and cursors: the entries.
  for (size_t i = 0; i < HeaderImages().size(); ++i) {
    const TMadeImage& c = HeaderImages()[i];
    if (c.format != iifICO && c.format != iifCUR) continue;
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    EXPECT_EQ(info.Quality, 100);
    TStrArray frames;
    SplitText(frames, ";", j["id"]);
    EXPECT_EQ(info.ImageCount, static_cast<int32_t>(frames.size()) - 1);
    if (c.format == iifCUR) {
      // The hotspot fields took the directory's bit counts; the bitmap's own header keeps them.
      EXPECT_EQ(info.ColorDepth, 32);
      continue;
    }
    // "width height bpp mode" per entry: the first of the widest gives the depth, a
    // bitmap's from the directory's bit count, a PNG's from the PNG's own mode.
    TStrArray entries;
    SplitText(entries, ";", j["pil.entries"]);
    EXPECT_EQ(info.ImageCount, static_cast<int32_t>(entries.size()));
    std::string widest;
    for (const std::string& entry : entries) {
      if (widest.empty() || std::stoi(entry) > std::stoi(widest)) widest = entry;
    }
    TStrArray fields;
    SplitText(fields, " ", widest);
    ASSERT_EQ(fields.size(), 4u) << widest;
    EXPECT_EQ(SizeText(info), fields[0] + " " + fields[1]);
    EXPECT_EQ(info.ColorDepth, fields[3] == "-" ? std::stoi(fields[2]) : ModeBits(fields[3]));
  }
}

TEST_F(HeaderImageJudges, FieldsMatchExiftoolPilAndIcns2png) {
  // BMP: resolution, depth and colour space.
  for (size_t i = 0; i < HeaderImages().size(); ++i) {
    const TMadeImage& c = HeaderImages()[i];
    if (c.format != iifBMP) continue;
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    EXPECT_EQ(info.XResolution, RoundHalfEvenToInt32(std::stoi(j["ex.PixelsPerMeterX"]) / 39.3701));
    EXPECT_EQ(info.YResolution, RoundHalfEvenToInt32(std::stoi(j["ex.PixelsPerMeterY"]) / 39.3701));
    EXPECT_EQ(info.ResolutionUnit,
              j["ex.PixelsPerMeterX"] == "0" ? resolutionUnitUnknown : resolutionUnitInch);
    EXPECT_EQ(std::to_string(info.ColorDepth), j["ex.BitDepth"]);
    // Only the larger headers name a colour space; the 40-byte one means RGB.
    const std::map<std::string, int32_t> spaces = {{"", 1}, {"sRGB", 1}};
    ASSERT_TRUE(spaces.count(j["ex.ColorSpace"])) << j["ex.ColorSpace"];
    EXPECT_EQ(info.ColorSpace, spaces.at(j["ex.ColorSpace"]));
  }
  // PSD and TGA: depth and colour space.
  for (size_t i = 0; i < HeaderImages().size(); ++i) {
    const TMadeImage& c = HeaderImages()[i];
    if (c.format != iifPSD && c.format != iifTGA) continue;
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    EXPECT_EQ(info.ColorSpace, ModeSpace(j["pil.mode"]));
    // PSD counts bits per channel, TGA per pixel.
    EXPECT_EQ(info.ColorDepth, c.format == iifPSD ? std::stoi(j["ex.BitDepth"])
                                                  : ModeBits(j["pil.mode"]));
    EXPECT_EQ(info.ImageCount, 1);
  }
  // TIFF: resolution, depth and colour space.
  for (size_t i = 0; i < HeaderImages().size(); ++i) {
    const TMadeImage& c = HeaderImages()[i];
    if (c.format != iifTIFF) continue;
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    const TImageInfo info = ReadCase(i);
    const bool hasResolution = !j["ex.XResolution"].empty();
    auto rounded = [&](const std::string& AKey) {
      return hasResolution ? RoundHalfEvenToInt32(media_judge::ToDouble(j[AKey])) : 0;
    };
    EXPECT_EQ(info.XResolution, rounded("ex.XResolution"));
    EXPECT_EQ(info.YResolution, rounded("ex.YResolution"));
    const std::string unit = j["ex.ResolutionUnit"];
    EXPECT_EQ(info.ResolutionUnit, unit == "2"   ? resolutionUnitInch
                                   : unit == "3" ? resolutionUnitCentimeter
                                                 : resolutionUnitUnknown)
        << unit;
    int32_t bits = 0;
    TStrArray samples;
    SplitText(samples, " ", j["ex.BitsPerSample"]);
    for (const std::string& sample : samples) bits += std::stoi(sample);
    EXPECT_EQ(info.ColorDepth, bits);
    const int32_t photometric = std::stoi(j["ex.PhotometricInterpretation"]);
    const std::map<int32_t, int32_t> spaces = {{1, 8}, {2, 1}, {3, 9}};
    ASSERT_TRUE(spaces.count(photometric)) << photometric;
    EXPECT_EQ(info.ColorSpace, spaces.at(photometric));
  }
  // WebP chunks and icon families.
  for (size_t i = 0; i < HeaderImages().size(); ++i) {
    const TMadeImage& c = HeaderImages()[i];
    SCOPED_TRACE(c.name);
    auto& j = judged_[i];
    if (c.format == iifWEBP) {
      const TImageInfo info = ReadCase(i);
      // Lossy frames are YCbCr, lossless ones RGB; the extended header names none.
      const std::map<std::string, int32_t> spaces = {{"VP8 ", 5}, {"VP8L", 1}, {"VP8X", 0}};
      ASSERT_TRUE(spaces.count(j["chunk"])) << j["chunk"];
      EXPECT_EQ(info.ColorSpace, spaces.at(j["chunk"]));
      EXPECT_EQ(info.ColorDepth, 24);
    }
    if (c.format == iifICNS) {
      const TImageInfo info = ReadCase(i);
      // "  'ic09' 512x512 32-bit icon (...)": every element counts, the largest gives the size.
      int32_t count = 0, side = 0;
      for (const std::string& line : python_judge::Lines(j["icns"])) {
        const size_t quote = line.find("' ");
        if (line.rfind("  '", 0) != 0 || quote == std::string::npos) continue;
        ++count;
        side = std::max(side, std::stoi(line.substr(quote + 2)));
      }
      EXPECT_EQ(info.ImageCount, count);
      EXPECT_EQ(info.ImageCount, 8);
      EXPECT_EQ(SizeText(info), std::to_string(side) + " " + std::to_string(side));
      // The 256 and 512 pixel elements hold JPEG 2000, which gives no depth.
      EXPECT_EQ(info.ColorDepth, 24);
    }
  }
}

}  // namespace
