/*
 * Builds and fills the non-modal information window that TInfoDialogObj owns. The first
 * ShowInfoDialog builds it: Build creates six tab pages, each a scroll area holding one
 * THTMLPanel, named "tab", "sb" and "hp" plus the tab number. SetLanguage then fills it. Later
 * calls only switch the page. Relabel finds those widgets again by their object names, sets the
 * title and tab captions from the text table, puts GetTabHTML's markup into each panel and fetches
 * the header picture again. The window deletes itself when closed, so the QPointer FWindow reads
 * null and the next ShowInfoDialog builds it anew in the stored language.
 */
#include "settings/widgets/KelmInfoDialogObj.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "components/HTMLPanel.h"
#include "components/StretchImage.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/WindowCentring.h"
#include "settings/ProgWebLinks.h"
#include "texts/KelmLangTexts.h"

namespace {

// Returns a reference to the text table's own string, so an entry the table leaves empty reads as
// an empty string, which MakerEntry and GetTabHTML test for.
const std::string& T(int32_t AEntry) {
  return LanguageText(AEntry);
}

// Produces the HTML panel's link markup, with the address as both the target and the visible text:
// "x" becomes "<a=x>x</a>".
std::string Link(const std::string& AAddress) {
  return "<a=" + AAddress + ">" + AAddress + "</a>";
}

// The maker's pages, from the same addresses as the menus.
std::string MakerPage(int32_t ALanguage, int32_t AKind, const std::string& APath = {}) {
  // Appends APath to the address GetWebLink gives for AKind and ALanguage, then wraps it as a
  // link. With the default empty path, the bare page address is linked.
  return Link(GetWebLink(AKind, ALanguage, TProgWebsites()) + APath);
}
// AKind values the tabs hand to GetWebLink: one for the donation tab, one for the custom-work tab,
// and the page that all the path constants below are appended to.
constexpr int32_t kDonatePage = 0;
constexpr int32_t kCustomSoftwarePage = 8;
constexpr int32_t kMakerHomePage = 10;

// The maker's texts, in English, German, Spanish and French.
using TMakerText = TLanguageVariants;

// Picks the variant of AText for ALanguage through PickByLanguage. Every TMakerText below lists
// its four variants in the same order.
std::string Pick(int32_t ALanguage, const TMakerText& AText) {
  return PickByLanguage(ALanguage, AText);
}

// Entries of the text table that hold the maker's own words; a table that
// leaves them empty gets these.
constexpr TMakerText kConcernsText = {
    "Do you have a question about this program, an idea for a new function, or did something "
    "not work as you expected? Please tell us: we read every message, and many functions of "
    "our programs go back to suggestions from users.",
    "Haben Sie eine Frage zu diesem Programm, eine Idee für eine neue Funktion, oder hat etwas "
    "nicht so funktioniert, wie Sie es erwartet haben? Schreiben Sie uns: Wir lesen jede "
    "Nachricht, und viele Funktionen unserer Programme gehen auf Vorschläge zurück.",
    "¿Tiene una pregunta sobre este programa, una idea para una función nueva, o algo no "
    "funcionó como esperaba? Díganoslo: leemos cada mensaje, y muchas funciones de nuestros "
    "programas nacen de sugerencias de los usuarios.",
    "Vous avez une question sur ce programme, une idée de nouvelle fonction, ou quelque chose "
    "n’a pas fonctionné comme prévu\u00a0? Dites-le-nous\u00a0: nous lisons chaque message, et "
    "beaucoup de fonctions de nos programmes viennent de suggestions d’utilisateurs."};
// Ends with a colon because GetTabHTML puts the contact and question links straight after it, but
// only when table entry 845 is empty and this text is shown in its place.
constexpr TMakerText kPortalText = {
    "Write to us through our contact page, or ask your question in our question portal, where "
    "other users may already have found an answer:",
    "Schreiben Sie uns über unsere Kontaktseite, oder stellen Sie Ihre Frage in unserem "
    "Fragenportal, wo andere Nutzer vielleicht schon eine Antwort gefunden haben:",
    "Escríbanos a través de nuestra página de contacto o haga su pregunta en nuestro portal de "
    "preguntas, donde quizá otros usuarios ya hayan encontrado una respuesta:",
    "Écrivez-nous par notre page de contact ou posez votre question dans notre portail de "
    "questions, où d’autres utilisateurs ont peut-être déjà trouvé une réponse\u00a0:"};
// Fallback for table entry 847 on tab 5001.
constexpr TMakerText kBugText = {
    "Did you find a bug, or is something missing that would make your work easier? Please "
    "describe what you did, what you expected and what happened instead.",
    "Haben Sie einen Fehler gefunden, oder fehlt etwas, das Ihnen die Arbeit erleichtern würde? "
    "Beschreiben Sie bitte, was Sie getan haben, was Sie erwartet haben und was stattdessen "
    "geschehen ist.",
    "¿Ha encontrado un error, o falta algo que le facilitaría el trabajo? Describa, por favor, "
    "qué hizo, qué esperaba y qué ocurrió en su lugar.",
    "Vous avez trouvé une erreur, ou il manque quelque chose qui vous faciliterait le "
    "travail\u00a0? Décrivez, s’il vous plaît, ce que vous avez fait, ce que vous attendiez et ce "
    "qui s’est passé à la place."};
// Fallback for table entry 849. Like kPortalText it ends with a colon, because the contact link
// follows it only when this fallback is used.
constexpr TMakerText kBugSendText = {"Send your report through our contact page:",
                                     "Senden Sie Ihre Meldung über unsere Kontaktseite:",
                                     "Envíe su informe a través de nuestra página de contacto:",
                                     "Envoyez votre rapport par notre page de contact\u00a0:"};
// Paths appended to the home-page address, one per language variant, so each language gets its own
// contact and question page.
constexpr TMakerText kContactPath = {"/contact", "/kontakt", "/contacto", "/contact"};
constexpr TMakerText kQuestionsPath = {"/questions", "/fragen", "/preguntas", "/questions"};

// Heading and body of tab 5002. No table entry is consulted for them, so they always come from
// here.
constexpr TMakerText kSoftwareHead = {"More Software from Orvello", "Weitere Software von Orvello",
                                      "Más software de Orvello", "Autres logiciels d’Orvello"};
constexpr TMakerText kSoftwareText = {
    "Orvello writes small programs for everyday work with files, texts and pictures: renaming, "
    "comparing, converting, finding duplicates and more. Most of them are free for private use. "
    "You find all of them, with screenshots and downloads, on our software page:",
    "Orvello schreibt kleine Programme für die tägliche Arbeit mit Dateien, Texten und Bildern: "
    "Umbenennen, Vergleichen, Umwandeln, Duplikate finden und mehr. Die meisten sind für den "
    "privaten Gebrauch kostenlos. Alle Programme mit Bildern und Downloads finden Sie hier:",
    "Orvello escribe pequeños programas para el trabajo diario con archivos, textos e imágenes: "
    "renombrar, comparar, convertir, buscar duplicados y más. La mayoría son gratuitos para uso "
    "privado. Encontrará todos, con capturas y descargas, en nuestra página de software:",
    "Orvello écrit de petits programmes pour le travail quotidien avec des fichiers, des textes "
    "et des images\u00a0: renommer, comparer, convertir, trouver les doublons et plus. La plupart "
    "sont gratuits pour un usage privé. Vous les trouverez tous, avec captures et "
    "téléchargements, sur notre page des logiciels\u00a0:"};
// Path of the software overview, appended to the home-page address on tab 5002.
constexpr TMakerText kSoftwarePath = {"/software", "/software", "/software", "/logiciels"};
// Heading and body of tab 5003. Here too no table entry is consulted.
constexpr TMakerText kIndividualHead = {
    "Software and Websites Made for You", "Software und Websites nach Maß",
    "Software y sitios web a medida", "Logiciels et sites web sur mesure"};
constexpr TMakerText kIndividualText = {
    "Do you need a program that does exactly what your work needs, a change to one of our "
    "programs, or a website? We build software and web pages to order, from the first idea "
    "to the finished product. Tell us what you need:",
    "Brauchen Sie ein Programm, das genau das tut, was Ihre Arbeit verlangt, eine Anpassung "
    "eines unserer Programme oder eine Website? Wir entwickeln Software und Webseiten im "
    "Auftrag, von der ersten Idee bis zum fertigen Produkt. Schreiben Sie uns, was Sie brauchen:",
    "¿Necesita un programa que haga exactamente lo que requiere su trabajo, una adaptación de "
    "uno de nuestros programas o un sitio web? Desarrollamos software y páginas web por "
    "encargo, desde la primera idea hasta el producto terminado. Cuéntenos qué necesita:",
    "Vous avez besoin d’un programme qui fait exactement ce que demande votre travail, d’une "
    "adaptation de l’un de nos programmes ou d’un site web\u00a0? Nous développons des logiciels "
    "et "
    "des pages web sur commande, de la première idée au produit fini. Dites-nous ce qu’il vous "
    "faut\u00a0:"};
// Body of tab 5004. Its heading is table entry 817, which is also that tab's caption.
constexpr TMakerText kDonateText = {
    "This program is free. If it saves you time, a small donation helps us to keep it up to "
    "date and to write new programs. Thank you!",
    "Dieses Programm ist kostenlos. Wenn es Ihnen Zeit spart, hilft uns eine kleine Spende, "
    "es aktuell zu halten und neue Programme zu schreiben. Vielen Dank!",
    "Este programa es gratuito. Si le ahorra tiempo, una pequeña donación nos ayuda a "
    "mantenerlo al día y a escribir programas nuevos. ¡Gracias!",
    "Ce programme est gratuit. S’il vous fait gagner du temps, un petit don nous aide à le "
    "tenir à jour et à écrire de nouveaux programmes. Merci\u00a0!"};
// Body of tab 5005. It ends with a colon because the link built from kLegalPath follows it.
constexpr TMakerText kLegalText = {
    "This program may be used free of charge for private and commercial purposes. It may be "
    "passed on unchanged, but not sold. It is provided as it is, without any warranty; use it "
    "at your own risk. Terms of use and privacy:",
    "Dieses Programm darf kostenlos privat und gewerblich genutzt werden. Es darf unverändert "
    "weitergegeben, aber nicht verkauft werden. Es wird ohne jede Gewähr bereitgestellt; die "
    "Nutzung erfolgt auf eigene Gefahr. Nutzungsbedingungen und Datenschutz:",
    "Este programa puede usarse gratuitamente con fines privados y comerciales. Puede "
    "distribuirse sin cambios, pero no venderse. Se ofrece tal cual, sin garantía alguna; su "
    "uso es bajo su propia responsabilidad. Condiciones de uso y privacidad:",
    "Ce programme peut être utilisé gratuitement à des fins privées et commerciales. Il peut "
    "être transmis sans modification, mais pas vendu. Il est fourni tel quel, sans aucune "
    "garantie\u00a0; son utilisation est à vos risques. Conditions d’utilisation et "
    "confidentialité\u00a0:"};
// Path appended to the home-page address for the link on tab 5005.
constexpr TMakerText kLegalPath = {"/legal", "/rechtliches", "/aviso-legal", "/mentions-legales"};

// The donation picture among the program's resources.
constexpr const char* kDonatePicture = "pictures/donate.png";

// A table entry of the maker's, or our own words where the table has none.
std::string MakerEntry(int32_t ALanguage, int32_t AEntry, const TMakerText& AOwn) {
  // An empty entry means the loaded table does not carry it. For example, with entry 844 empty,
  // tab 5000 shows kConcernsText in the picked language instead.
  const std::string& text = T(AEntry);
  return text.empty() ? Pick(ALanguage, AOwn) : text;
}

}  // namespace

// Worked example at 96 dpi: width 730 on a 1920-pixel screen gives 730 + 134.4 = 864.4, which is
// below 1920, so 730 is kept. Height 650 on a 700-pixel screen becomes 700 - 134.4 = 565.6,
// rounded to 566.
int32_t InfoDialogFitSize(int32_t ASize, int32_t AScreen, int32_t ADpi) {
  // r scales 96-dpi sizes to the screen. The margin is 1.4 inches in pixels, 134.4 at 96 dpi.
  const double r = ADpi / 96.0;
  const double margin = 1.4 * ADpi;
  // The test is strict, so a size plus margin exactly equal to the screen is still shrunk.
  if (ASize * r + margin < AScreen) return ASize;
  // Otherwise returns the largest size that leaves the margin, in 96-dpi units. nearbyint rounds
  // in the current rounding mode, which by default sends halves to the even neighbour.
  return static_cast<int32_t>(std::nearbyint(AScreen / r - margin));
}

TInfoDialogWindow::TInfoDialogWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("InfoDialog"));
  // Deleted when closed. TInfoDialogObj notices through its QPointer and rebuilds the window on
  // the next ShowInfoDialog.
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing the main window ends the program also while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Only the system menu: no minimise or maximise.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The header picture spans the full width above the tabs with no margin. It stays hidden until
  // RefreshHeader receives a picture.
  HeaderImage = new TStretchImage(this);
  HeaderImage->setObjectName(QStringLiteral("headerimg"));
  HeaderImage->DrawBorderBottom = true;
  HeaderImage->hide();
  layout->addWidget(HeaderImage);
  // Only the tab widget gets margins. Stretch factor 1 gives it all the height the header leaves.
  auto* holder = new QVBoxLayout();
  holder->setContentsMargins(5, 10, 5, 5);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("pc"));
  holder->addWidget(PageControl);
  layout->addLayout(holder, 1);
}

void TInfoDialogWindow::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // Repaints the whole window after every resize, on top of what the base class does.
  update();
}

TInfoDialogObj::TInfoDialogObj() = default;

TInfoDialogObj::~TInfoDialogObj() {
  // FWindow is a QPointer, so data() is null once the window has closed and deleted itself.
  // Deleting null does nothing, so the window is never freed twice.
  delete FWindow.data();
}

void TInfoDialogObj::ShowInfoDialog(int32_t ATabID) {
  if (FWindow) {
    // A tab number with no page of that name finds nothing, and the current page stays.
    if (auto* sheet = FWindow->PageControl->findChild<QWidget*>("tab" + QString::number(ATabID)))
      FWindow->PageControl->setCurrentWidget(sheet);
  } else {
    // Build leaves the captions and panels empty. SetLanguage fills them now that FWindow is set,
    // in the language stored by earlier calls.
    Build(ATabID);
    SetLanguage(FLanguage);
  }
  // Runs for both a new and an existing window, so a window hidden behind others comes forward and
  // takes focus.
  FWindow->show();
  FWindow->raise();
  FWindow->activateWindow();
}

void TInfoDialogObj::Build(int32_t ATabID) {
  FWindow = new TInfoDialogWindow();
  TInfoDialogWindow* w = FWindow;
  int32_t width = 730;
  // Starting client size. An introduction of six or more help entries gets 50 more pixels of
  // height.
  int32_t height = HelpTexts.size() >= 6 ? 650 : 600;
  // Sized for, and centred on, the screen of the window it belongs to.
  const QScreen* screen = OwnerScreen();
  // Without a screen, the starting size stays and the window is not centred.
  if (screen) {
    height = InfoDialogFitSize(height, screen->size().height(), ScreenDpi);
    width = InfoDialogFitSize(width, screen->size().width(), ScreenDpi);
  }
  // Qt bounds resize by the minimum size, so a fitted size below 660 by 500 is raised back to it.
  w->setMinimumSize(660, 500);
  w->resize(width, height);
  // Fitting measures the whole screen, while centring uses the available area without the task
  // bars.
  if (screen) CentreWindowOn(*w, screen->availableGeometry());

  // One page per number from kInfoFirstTab to kInfoLastTab. The number in each object name is how
  // ShowInfoDialog and Relabel find the sheet and panel again.
  for (int32_t tab = kInfoFirstTab; tab <= kInfoLastTab; ++tab) {
    const QString number = QString::number(tab);
    auto* sheet = new QWidget();
    sheet->setObjectName("tab" + number);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName("sb" + number);
    // The scroll area and the panel both carry their tab number in the "Tag" property.
    scroll->setProperty("Tag", tab);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget is resized with the viewport. The scroll bar appears only when the
    // auto-sized panel grows taller than the page.
    scroll->setWidgetResizable(true);
    scroll->verticalScrollBar()->setTracking(true);
    sheetLayout->addWidget(scroll);
    auto* content = new QWidget();
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 15, 15, 15);
    auto* panel = new THTMLPanel(content);
    panel->setObjectName("hp" + number);
    panel->setProperty("Tag", tab);
    panel->resize(750, 100);
    panel->SetAutoSize(true);
    panel->LinkColor = Identity.ColorLinks;
    panel->TransparentColorBitmapRes = 0xFF00FF;
    panel->ParagraphHeight = 12;
    panel->ParagraphHeight2 = 6;
    contentLayout->addWidget(panel);
    // The stretch below the panel keeps a short text at the top of the page.
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    w->PageControl->addTab(sheet, QString());
    // The requested page is selected while pages are added. A number outside the range leaves the
    // first page selected, as QTabWidget shows the first tab added.
    if (tab == ATabID) w->PageControl->setCurrentWidget(sheet);
  }
}

void TInfoDialogObj::SetLanguage(int32_t ALanguage) {
  // The language is stored even without a window, so a later ShowInfoDialog builds in it.
  FLanguage = ALanguage;
  if (FWindow) Relabel();
}

void TInfoDialogObj::Relabel() {
  TInfoDialogWindow* w = FWindow;
  w->setWindowTitle(ToQString(T(811)));
  // Caption entries in tab order, indexed by tab minus kInfoFirstTab. For example, tab 5003 uses
  // captions[3], which is 816.
  const int32_t captions[] = {783, 813, 784, 816, 817, 819};
  for (int32_t tab = kInfoFirstTab; tab <= kInfoLastTab; ++tab) {
    const QString number = QString::number(tab);
    if (auto* sheet = w->PageControl->findChild<QWidget*>("tab" + number))
      w->PageControl->setTabText(w->PageControl->indexOf(sheet),
                                 ToQString(T(captions[tab - kInfoFirstTab])));
    // findChild searches recursively, so it reaches the panel nested inside the scroll area's
    // content.
    if (auto* panel = w->findChild<THTMLPanel*>("hp" + number)) {
      panel->SetHTML(GetTabHTML(tab));
      panel->URLAppendix = Identity.ProgURLRef;
      panel->URLAppendixForURLPart = kMakerDomainWord;
    }
  }
  // The header picture may differ by language, so it is fetched again on every relabel.
  RefreshHeader();
  w->update();
}

void TInfoDialogObj::RefreshHeader() {
  TStretchImage* header = FWindow->HeaderImage;
  QImage picture;
  // With no callback, or a callback that leaves the image null, the header is hidden rather than
  // shown as an empty strip.
  if (OnFetchHeaderImage) OnFetchHeaderImage(FLanguage, picture);
  if (picture.isNull()) {
    header->hide();
    return;
  }
  header->SetPicture(picture);
  // One more line for the border below the picture.
  header->setFixedHeight(picture.height() + 1);
  header->show();
  header->update();
}

// Reads only FLanguage and the public fields, so it works with or without a window. Returns markup
// in the HTML panel's tags.
std::string TInfoDialogObj::GetTabHTML(int32_t ATabID) const {
  const int32_t lang = FLanguage;
  std::string html;
  switch (ATabID) {
    case 5000:
      // The introduction heading and help entries appear only when help texts were set. Each entry
      // closes its own paragraph.
      if (!HelpTexts.empty()) {
        html += "<b>" + T(783) + "</b><p2>";
        for (int32_t entry : HelpTexts) html += T(entry) + "<p>";
      }
      // The batch address is ProgWebsite plus "-batch". It is linked in place of "<X>" in entry
      // 842.
      if (Identity.HasBatchVersion) {
        const std::string page = Identity.ProgWebsite + "-batch";
        html += "<b>" + T(841) + "</b><p2>" +
                ReplaceAll(T(842), "<X>", "<a=" + page + ">" + page + "</a>") + "<p>";
      }
      html += "<b>" + T(843) + "</b><p2>" + MakerEntry(lang, 844, kConcernsText) + "<p>" +
              MakerEntry(lang, 845, kPortalText);
      // The contact and question links follow only when entry 845 is empty, that is, when
      // kPortalText with its closing colon was shown. A table entry stands on its own.
      if (T(845).empty())
        html += "<br>" + MakerPage(lang, kMakerHomePage, Pick(lang, kContactPath)) + "<br>" +
                MakerPage(lang, kMakerHomePage, Pick(lang, kQuestionsPath));
      break;
    case 5001:
      // Entry 848 is shown as it is, with no fallback, between the bug text and the send text.
      html = "<b>" + T(846) + "</b><p2>" + MakerEntry(lang, 847, kBugText) + "<p>" + T(848) +
             "<p>" + MakerEntry(lang, 849, kBugSendText);
      // As on tab 5000, the contact link is added only when the fallback text for entry 849 was
      // used.
      if (T(849).empty())
        html += "<br>" + MakerPage(lang, kMakerHomePage, Pick(lang, kContactPath));
      break;
    case 5002:
      html = "<b>" + Pick(lang, kSoftwareHead) + "</b><p2>" + Pick(lang, kSoftwareText) + "<p>" +
             MakerPage(lang, kMakerHomePage, Pick(lang, kSoftwarePath));
      break;
    case 5003:
      html = "<b>" + Pick(lang, kIndividualHead) + "</b><p2>" + Pick(lang, kIndividualText) +
             "<p>" + MakerPage(lang, kCustomSoftwarePage);
      break;
    case 5004:
      // The donation picture is named by its resource path inside the panel's img tag.
      html = "<b>" + T(817) + "</b><p2>" + Pick(lang, kDonateText) + "<p><img=" + kDonatePicture +
             "><p>" + MakerPage(lang, kDonatePage);
      break;
    case 5005: {
      // The year span joins ProgYear and ProgCompilationYear as given, so equal years still print
      // twice.
      html = "<b>" + T(819) + "</b><p2>© " + Identity.ProgYear + "-" +
             Identity.ProgCompilationYear + " Orvello<p>" + Pick(lang, kLegalText) + "<p>" +
             MakerPage(lang, kMakerHomePage, Pick(lang, kLegalPath));
      // Language number 4 gets the accented word. Every other language gets "Version".
      html += (lang == 4 ? "<p>Versión " : "<p>Version ") + Identity.ProgVersion + "<p>";
      // The thanks block appears only when lines were set. Its heading comes from PickByLanguage's
      // four-string form, and each line is followed by a line break.
      if (!InfoThanks.empty()) {
        html += "<br>";
        html += PickByLanguage(lang, "<b>Thanks</b><p2>", "<b>Danke</b><p2>",
                               "<b>Agradecimientos</b><p2>", "<b>Remerciements</b><p2>");
        for (const std::string& line : InfoThanks) html += line + "<br>";
      }
      break;
    }
    // Any other tab number gives an empty string.
    default:
      break;
  }
  return html;
}
