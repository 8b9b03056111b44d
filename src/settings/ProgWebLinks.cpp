/*
 * Builds web addresses per interface language from fixed tables of four-language variants.
 * GetWebLink maps a link kind to the program's page, a page below it, or one of the maker's pages.
 * GetLinkReference builds the reference suffix, and WebLinkAddress turns a link or a caption into
 * the address to open, appending that suffix only on the maker's domain. OtherSoftwareCaption
 * builds its captions from the kind-10 address and a table of paths and descriptions. Every
 * language choice goes through PickByLanguage, which falls back to English for any language other
 * than German, Spanish or French.
 */
#include "settings/ProgWebLinks.h"

#include "foundation/KelmBasic.h"
#include "texts/KelmLanguages.h"

namespace {

using TVariants = TLanguageVariants;

std::string Pick(int32_t ALanguage, const TVariants& AV) {
  return PickByLanguage(ALanguage, AV);
}

// An rfind starting at position 0 can only match at offset 0, so this is a prefix test.
bool StartsWith(const std::string& AText, const char* APrefix) {
  return AText.rfind(APrefix, 0) == 0;
}

// Pages below the program's page, kinds 2 to 7.
constexpr TVariants kProgramPages[] = {
    {"/download", "/herunterladen", "/descargar", "/telecharger"},
    {"/help", "/hilfe", "/ayuda", "/aide"},
    {"/functions", "/funktionen", "/funciones", "/fonctions"},
    {"/faq", "/faq", "/faq", "/faq"},
    {"/changes", "/aenderungen", "/cambios", "/changements"},
    {"/support", "/unterstuetzung", "/soporte", "/assistance"},
};

// The maker's own pages: kind 0, then kinds 8 to 13.
constexpr TVariants kDonate = {"www.orvello.example/donate", "de.orvello.example/spenden",
                               "es.orvello.example/donar", "fr.orvello.example/don"};
// Indexed by AKind - 8, so kind 10 is the maker's home page that OtherSoftwareCaption builds on.
// The last three entries have null Spanish and French variants.
constexpr TVariants kMakerPages[] = {
    {"www.orvello.example/custom-software", "de.orvello.example/individuelle-software",
     "es.orvello.example/software-a-medida", "fr.orvello.example/logiciel-sur-mesure"},
    {"www.orvello.example/software-adaptation", "de.orvello.example/software-anpassung",
     "es.orvello.example/adaptacion-de-software", "fr.orvello.example/adaptation-de-logiciel"},
    {"www.orvello.example", "de.orvello.example", "es.orvello.example", "fr.orvello.example"},
    {"www.orvello.example/blog", "de.orvello.example/blog", nullptr, nullptr},
    {"www.orvello.example/newsletter", "de.orvello.example/newsletter", nullptr, nullptr},
    {"www.orvello.example/forum", "de.orvello.example/forum", nullptr, nullptr},
};

// A path below the maker's home page, and the text shown after " - " in the caption.
struct TSoftware {
  const char* Path;  // below the maker's home page of each variant
  TVariants Description;
};

// Indexed by the AIndex of OtherSoftwareCaption; more entries than kOtherSoftwareCount do not
// compile.
constexpr TSoftware kSoftware[kOtherSoftwareCount] = {
    {"/tallowmere",
     {"Rename files in bulk", "Dateien massenweise umbenennen", "Renombrar archivos en masa",
      "Renommer des fichiers en masse"}},
    {"/brackwater",
     {"Compare text files", "Textdateien vergleichen", "Comparar archivos de texto",
      "Comparer des fichiers texte"}},
    {"/cindervale",
     {"Find duplicate files", "Doppelte Dateien finden", "Buscar archivos duplicados",
      "Trouver des fichiers en double"}},
    {"/dunmarrow",
     {"Convert text encodings", "Textkodierungen umwandeln", "Convertir codificaciones de texto",
      "Convertir des encodages de texte"}},
    {"/quendel",
     {"Compare installed fonts", "Installierte Schriftarten vergleichen",
      "Comparar fuentes instaladas", "Comparer les polices installées"}},
    {"/elderholt",
     {"Edit picture metadata", "Bild-Metadaten bearbeiten", "Editar metadatos de imágenes",
      "Modifier les métadonnées des images"}},
    {"/fernwick",
     {"Replace text in many files", "Text in vielen Dateien ersetzen",
      "Reemplazar texto en muchos archivos", "Remplacer du texte dans plusieurs fichiers"}},
    {"/gorsemoor",
     {"Create file lists", "Dateilisten erstellen", "Crear listas de archivos",
      "Créer des listes de fichiers"}},
    {"/hollowmere",
     {"Calculate checksums", "Prüfsummen berechnen", "Calcular sumas de control",
      "Calculer des sommes de contrôle"}},
    {"/ivyreach",
     {"Split and join files", "Dateien teilen und zusammenfügen", "Dividir y unir archivos",
      "Découper et joindre des fichiers"}},
    {"/juniperfold",
     {"Convert images", "Bilder umwandeln", "Convertir imágenes", "Convertir des images"}},
    {"/kestrelby",
     {"Sort lines of text", "Textzeilen sortieren", "Ordenar líneas de texto",
      "Trier des lignes de texte"}},
    {"/larkspur",
     {"Tag audio files", "Audiodateien taggen", "Etiquetar archivos de audio",
      "Étiqueter des fichiers audio"}},
    {"/mossgrave",
     {"Search inside files", "In Dateien suchen", "Buscar dentro de archivos",
      "Rechercher dans des fichiers"}},
    {"/nettlecombe",
     {"Count words and characters", "Wörter und Zeichen zählen", "Contar palabras y caracteres",
      "Compter mots et caractères"}},
    {"/oakenshaw",
     {"Create colour palettes", "Farbpaletten erstellen", "Crear paletas de colores",
      "Créer des palettes de couleurs"}},
    {"/pennyroyal",
     {"Merge PDF documents", "PDF-Dokumente zusammenführen", "Unir documentos PDF",
      "Fusionner des documents PDF"}},
    {"/quillhurst",
     {"Write notes with tabs", "Notizen mit Registern schreiben", "Escribir notas con pestañas",
      "Écrire des notes à onglets"}},
    {"/rowanleigh",
     {"Show folder sizes", "Ordnergrößen anzeigen", "Mostrar tamaños de carpetas",
      "Afficher la taille des dossiers"}},
};

}  // namespace

std::string PickByLanguage(int32_t ALanguage, const std::string& AEnglish,
                           const std::string& AGerman, const std::string& ASpanish,
                           const std::string& AFrench) {
  // Language numbers are compared with LangNumDE, LangNumES and LangNumFR; every other value,
  // negative ones included, yields English.
  switch (ALanguage) {
    case LangNumDE:
      return AGerman;
    case LangNumES:
      return ASpanish;
    case LangNumFR:
      return AFrench;
    default:
      return AEnglish;
  }
}

std::string GetWebLink(int32_t AKind, int32_t ALanguage, const TProgWebsites& AWebsites) {
  // This is taken first because kinds 1 to 7 all start from the program's page.
  const std::string program =
      PickByLanguage(ALanguage, AWebsites.EN, AWebsites.DE, AWebsites.ES, AWebsites.FR);
  if (AKind == 0) return Pick(ALanguage, kDonate);
  if (AKind == 1) return program;
  // For example, kind 3 in German gives the German program page followed by "/hilfe".
  if (AKind >= 2 && AKind <= 7) return program + Pick(ALanguage, kProgramPages[AKind - 2]);
  if (AKind >= 8 && AKind <= 13) {
    const TVariants& page = kMakerPages[AKind - 8];
    // Pages without Spanish and French variants: German or English.
    if (!page.ES) return ALanguage == LangNumDE ? page.DE : page.EN;
    return Pick(ALanguage, page);
  }
  // Kinds below 0 or above 13 reach this point and give an empty address.
  return {};
}

std::string GetLinkReference(const std::string& AProgID, const std::string& AKindLetter,
                             int32_t ALanguage, const std::string& AVersionAsYYMMDD) {
  // With id "QN", kind letter "m", English and version "230613" this gives "&rf=qnmlen230613".
  return "&rf=" + ASCIILowerCase(AProgID) + AKindLetter + "l" + LanguageISOCode(ALanguage, false) +
         AVersionAsYYMMDD;
}

std::string WebLinkAddress(const std::string& ALink, const std::string& AReference) {
  // Every "&" in the link is dropped here, so the ".de&" and ".com&" replacements below see only
  // the "&" that AReference brings.
  std::string link;
  for (char c : ALink)
    if (c != '&') link += c;
  if (StartsWith(link, "www.") || StartsWith(link, "de.") || StartsWith(link, "en.") ||
      StartsWith(link, "es.") || StartsWith(link, "fr."))
    link = "http://" + link;
  else if (!StartsWith(link, "http://") && !StartsWith(link, "https://"))
    link = "http://www." + link;
  // A caption of the form "address - description", as OtherSoftwareCaption builds it, keeps only
  // the address. The scheme test above has already looked at the caption's start.
  const size_t dash = link.find(" - ");
  if (dash != std::string::npos) link.resize(dash);
  // The domain-word test ignores case on both sides. A link holding "#" gets no reference, because
  // one appended there would end up inside the fragment.
  if (ASCIIUpperCase(link).find(ASCIIUpperCase(kMakerDomainWord)) != std::string::npos &&
      link.find('#') == std::string::npos)
    link += AReference;
  // A bare host ending in ".de" or ".com" that is directly followed by the reference gets a "/" in
  // between, so the reference starts the path.
  link = ReplaceAll(link, ".de&", ".de/&");
  return ReplaceAll(link, ".com&", ".com/&");
}

std::string OtherSoftwareCaption(int32_t AIndex, int32_t ALanguage) {
  // Any index out of range, negative ones included, gives an empty caption before the table is
  // touched.
  if (AIndex < 0 || AIndex >= kOtherSoftwareCount) return {};
  const TSoftware& s = kSoftware[AIndex];
  // The default TProgWebsites does not affect kind 10. The " - " separator is where WebLinkAddress
  // later cuts the caption.
  return GetWebLink(10, ALanguage, {}) + s.Path + " - " + Pick(ALanguage, s.Description);
}

// Each const char* variant becomes a std::string before the switch, so every variant passed here
// must be non-null; GetWebLink checks for the null variants before it calls Pick.
std::string PickByLanguage(int32_t ALanguage, const TLanguageVariants& AVariants) {
  return PickByLanguage(ALanguage, AVariants.EN, AVariants.DE, AVariants.ES, AVariants.FR);
}
