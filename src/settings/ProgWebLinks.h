// Web addresses of a program and of its maker, chosen per interface language,
// the reference suffix that names where a link was opened, and the address
// that opening a link (a menu caption, a label) hands to the browser.
#pragma once

#include <cstdint>
#include <string>

// The maker's web-domain word: addresses holding it get the reference suffix.
inline constexpr const char* kMakerDomainWord = "orvello";

// The program's page per language, without scheme.
struct TProgWebsites {
  std::string DE = "de.orvello.example";
  std::string EN = "www.orvello.example";
  std::string ES = "es.orvello.example";
  std::string FR = "fr.orvello.example";
};

// AGerman for language 1, ASpanish for 4, AFrench for 6, else AEnglish.
std::string PickByLanguage(int32_t ALanguage, const std::string& AEnglish,
                           const std::string& AGerman, const std::string& ASpanish,
                           const std::string& AFrench);

// A text in the four languages of the maker's own texts.
struct TLanguageVariants {
  const char* EN;
  const char* DE;
  const char* ES;
  const char* FR;
};
std::string PickByLanguage(int32_t ALanguage, const TLanguageVariants& AVariants);

// The address of link kind 0 to 13 (1 is the program's page, 2 to 7 pages
// below it, the others pages of the maker) in the variant for ALanguage,
// without scheme; empty for any other kind.
std::string GetWebLink(int32_t AKind, int32_t ALanguage, const TProgWebsites& AWebsites);

// "&rf=" + lower-case program id + kind letter + "l" + two-letter language
// code + version digits: "&rf=qnmlen230613".
std::string GetLinkReference(const std::string& AProgID, const std::string& AKindLetter,
                             int32_t ALanguage, const std::string& AVersionAsYYMMDD);

// The address to open for ALink: "&" removed, a scheme put in front, a
// trailing " - description" cut off, AReference appended on the maker's
// domain unless the address holds "#", and a "/" between a host ending in
// ".de" or ".com" and the reference.
std::string WebLinkAddress(const std::string& ALink, const std::string& AReference);

// The Software menu's links to the maker's other programs: "address -
// description" in the variant for ALanguage, for AIndex 0 to 18 (empty for
// any other). One of them is this program's own page.
inline constexpr int32_t kOtherSoftwareCount = 19;
std::string OtherSoftwareCaption(int32_t AIndex, int32_t ALanguage);
