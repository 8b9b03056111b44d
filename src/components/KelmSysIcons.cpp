/*
 * Loads icons from the desktop theme and keeps them in one growing pixmap list addressed by index.
 * EnsureIconThemeSearchPath prepares Qt's theme lookup once, LoadThemeIconImage is the default
 * IconLoader, and ToMaskedIconImage turns every loaded image into a square with hard-edged
 * transparency. TSysIconsImageList maps extensions, icon names and the folder to list indices
 * through two caches and the MIME finder. It returns -1 for an icon it could not load and loads
 * nothing off the GUI thread.
 */
#include "components/KelmSysIcons.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QThread>
#include <cstdlib>

#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

// New folders are appended after Qt's own and each is added once. An unset or empty XDG_DATA_DIRS
// falls back to "/usr/local/share:/usr/share". Empty parts are skipped, so "/a::/b" adds
// "/a/icons" and "/b/icons".
void EnsureIconThemeSearchPath() {
  static bool done = false;
  if (done) return;
  done = true;
  QStringList paths = QIcon::themeSearchPaths();
  const auto add = [&](const QString& APath) {
    if (!APath.isEmpty() && !paths.contains(APath)) paths.append(APath);
  };
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const QString dirs =
      dataDirs && *dataDirs ? QString::fromLocal8Bit(dataDirs) : QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) add(dir + QStringLiteral("/icons"));
  const QString home = QDir::homePath();
  add(home + QStringLiteral("/.local/share/icons"));
  add(home + QStringLiteral("/.icons"));
  QIcon::setThemeSearchPaths(paths);
  const QString theme = QIcon::themeName();
  if (theme.isEmpty() || theme == QStringLiteral("hicolor")) QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QImage LoadThemeIconImage(const std::string& AName, int32_t ASize) {
  EnsureIconThemeSearchPath();
  const QString name = ToQString(AName);
  if (!QIcon::hasThemeIcon(name)) return {};
  // Asking at a device pixel ratio of 1.0 keeps the image at most ASize pixels wide instead of
  // scaling it by the screen's ratio.
  return QIcon::fromTheme(name).pixmap(QSize(ASize, ASize), 1.0).toImage();
}

// A larger image is scaled down keeping its aspect and then centred: 32 x 24 into 16 becomes 16 x
// 12 with dx 0 and dy 2. Kept pixels lose their alpha and become fully opaque, and all others stay
// transparent.
QImage ToMaskedIconImage(const QImage& AImage, int32_t ASize) {
  QImage out(ASize, ASize, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  if (AImage.isNull()) return out;
  QImage source = AImage.convertToFormat(QImage::Format_ARGB32);
  if (source.width() > ASize || source.height() > ASize)
    source = source.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const int dx = (ASize - source.width()) / 2, dy = (ASize - source.height()) / 2;
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const QRgb p = source.pixel(x, y);
      if (qAlpha(p) >= 151) out.setPixel(x + dx, y + dy, qRgb(qRed(p), qGreen(p), qBlue(p)));
    }
  return out;
}

namespace {

// Stat follows symbolic links; any one of the three execute bits counts.
bool IsExecutableFile(const std::string& APath) {
  struct stat st;
  return stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool OnGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

TSysIconsImageList::TSysIconsImageList(const std::string& AMimeFolder) : FMimeTypes(AMimeFolder) {}

// "/x/Photo.Png" is looked up by the extension "PNG". A path with no extension, such as "/x/run",
// goes in as a file, so that an executable can get its own icon.
int32_t TSysIconsImageList::GetFileIconIndex(const std::string& APath) {
  const std::string ext = UTF8UpperCase(ExtractFileExtNoDot(APath));
  return ext.empty() ? LoadIconIndex(APath, sikFile) : LoadIconIndex(ext, sikExtension);
}

int32_t TSysIconsImageList::GetFolderIconIndex(const std::string& APath) {
  // Off the GUI thread nothing is tried, so nothing is remembered.
  if (FFolderIconTried || !OnGuiThread()) return FFolderIconIndex;
  FFolderIconIndex = LoadIconIndex(APath, sikFolder);
  FFolderIconTried = true;
  return FFolderIconIndex;
}

int32_t TSysIconsImageList::GetCachedIndex(const std::string& AKey) const {
  return FExtensionCache.GetValue(AKey, -1);
}

// Each name is tried as it is and then with "-ltr". Without an IconLoader every attempt yields a
// null image.
QImage TSysIconsImageList::LoadFirst(std::initializer_list<std::string> ANames) {
  for (const std::string& name : ANames)
    for (const std::string& tried : {name, name + "-ltr"}) {
      const QImage image = IconLoader ? IconLoader(tried, FIconSize) : QImage();
      if (!image.isNull()) return ToMaskedIconImage(image, FIconSize);
    }
  return {};
}

// The new pixmap's index is the new count minus one.
int32_t TSysIconsImageList::Append(const QImage& AImage) {
  FImages.push_back(QPixmap::fromImage(AImage));
  return Count() - 1;
}

// Extensions and file names read the extension cache first. The folder kind always appends a new
// image, because GetFolderIconIndex does the remembering. Every other kind shares one index per
// icon name through FIconNameCache: two non-executable files without extensions both resolve to
// "text-x-generic" and get the same index. Results are stored in the extension cache for
// extensions and in the icon-name cache otherwise.
int32_t TSysIconsImageList::LoadIconIndex(const std::string& AName, TSysIconKind AKind) {
  if (!OnGuiThread()) return -1;
  std::string key;
  if (AKind == sikExtension) key = AName;
  if (AKind == sikFileName) key = UTF8UpperCase(ExtractFileExtNoDot(AName));
  if (AKind == sikExtension || AKind == sikFileName) {
    int32_t cached = -1;
    if (FExtensionCache.TryGetValue(key, cached)) return cached;
  }
  if (AKind == sikFolder) {
    const QImage image =
        LoadFirst({"folder", "directory-x-normal", "x-directory-normal", "gnome-fs-directory"});
    return image.isNull() ? -1 : Append(image);
  }
  std::string iconName;
  if (AKind == sikFile) {
    if (IsExecutableFile(AName))
      iconName = "application-x-executable";
    else
      key = UTF8UpperCase(ExtractFileExtNoDot(AName));
  }
  if (iconName.empty()) iconName = key.empty() ? "text-x-generic" : FMimeTypes.GetIconName(key);
  if (AKind != sikExtension) {
    int32_t shared = -1;
    if (FIconNameCache.TryGetValue(iconName, shared)) return shared;
  }
  QImage image = LoadFirst({iconName});
  // An icon name that the theme lacks falls back to the plain text icon before counting as a
  // failure.
  if (image.isNull()) image = LoadFirst({"text-x-generic"});
  // A failure is cached as -1, so that every further file of the kind is not
  // looked up in the theme again.
  const int32_t index = image.isNull() ? -1 : Append(image);
  if (AKind == sikExtension)
    FExtensionCache.SetValue(key, index);
  else
    FIconNameCache.SetValue(iconName, index);
  return index;
}
