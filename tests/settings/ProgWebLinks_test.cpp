#include "settings/ProgWebLinks.h"

#include <gtest/gtest.h>

#include "texts/KelmLanguages.h"

TEST(ProgWebLinks, ReferenceNamesProgramOriginLanguageAndVersion) {
  EXPECT_EQ(GetLinkReference("QN", "m", LangNumEN, "230613"), "&rf=qnmlen230613");
  EXPECT_EQ(GetLinkReference("QN", "s", LangNumDE, "230613"), "&rf=qnslde230613");
  EXPECT_EQ(GetLinkReference("QN", "e", LangNumPTBR, "230613"), "&rf=qnelpt230613");
}

TEST(ProgWebLinks, AddressHandedToTheBrowser) {
  const std::string ref = "&rf=qnmlen230613";
  struct Case {
    const char* Link;
    const char* Reference;
    const char* Expected;
  };
  const Case cases[] = {
      // A menu caption: the description is cut off, the reference added.
      {"www.orvello.example/quendel - Website of this Software", "&rf=qnmlen230613",
       "http://www.orvello.example/quendel&rf=qnmlen230613"},
      {"de.orvello.example/quendel", "&rf=qnmlen230613",
       "http://de.orvello.example/quendel&rf=qnmlen230613"},
      // Accelerator marks go; no known prefix gets "http://www.".
      {"&example.org/page - a page", "&rf=qnmlen230613", "http://www.example.org/page"},
      {"https://ORVELLO.example/a", "&rf=qnmlen230613",
       "https://ORVELLO.example/a&rf=qnmlen230613"},
      // An anchor keeps the address clean.
      {"https://www.orvello.example/a#b", "&rf=qnmlen230613", "https://www.orvello.example/a#b"},
      // A host right before the reference gets its "/".
      {"shop.orvello.de", "&rf=qnmlen230613", "http://www.shop.orvello.de/&rf=qnmlen230613"},
      {"http://orvello.com", "&rf=qnmlen230613", "http://orvello.com/&rf=qnmlen230613"},
      {"fr.orvello.example", "", "http://fr.orvello.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Link);
    EXPECT_EQ(WebLinkAddress(c.Link, c.Reference), c.Expected);
  }
}

TEST(ProgWebLinks, LinksFollowTheLanguage) {
  TProgWebsites sites;
  sites.EN = "www.orvello.example/quendel";
  sites.DE = "de.orvello.example/quendel";
  sites.ES = "es.orvello.example/quendel";
  sites.FR = "fr.orvello.example/quendel";
  EXPECT_EQ(GetWebLink(1, LangNumEN, sites), sites.EN);
  EXPECT_EQ(GetWebLink(1, LangNumDE, sites), sites.DE);
  EXPECT_EQ(GetWebLink(1, LangNumES, sites), sites.ES);
  EXPECT_EQ(GetWebLink(1, LangNumFR, sites), sites.FR);
  EXPECT_EQ(GetWebLink(1, LangNumRU, sites), sites.EN);
  // Pages below the program's page, in the language's own wording.
  EXPECT_EQ(GetWebLink(3, LangNumEN, sites), sites.EN + "/help");
  EXPECT_EQ(GetWebLink(3, LangNumDE, sites), sites.DE + "/hilfe");
  EXPECT_EQ(GetWebLink(5, LangNumFR, sites), sites.FR + "/faq");
  // Kinds 11 to 13 have a German and an English page only.
  EXPECT_EQ(GetWebLink(13, LangNumDE, sites), "de.orvello.example/forum");
  EXPECT_EQ(GetWebLink(13, LangNumES, sites), "www.orvello.example/forum");
  EXPECT_EQ(GetWebLink(14, LangNumEN, sites), "");
  EXPECT_EQ(GetWebLink(-1, LangNumEN, sites), "");
  // Every kind from 0 to 13 has an address on the maker's domain.
  for (int32_t kind = 0; kind <= 13; ++kind)
    for (int32_t lang : {LangNumEN, LangNumDE, LangNumES, LangNumFR})
      EXPECT_NE(GetWebLink(kind, lang, sites).find(kMakerDomainWord), std::string::npos)
          << kind << " " << lang;
}

TEST(ProgWebLinks, OtherSoftwareCaptionsAreLinksWithADescription) {
  for (int32_t i = 0; i < kOtherSoftwareCount; ++i) {
    const std::string caption = OtherSoftwareCaption(i, LangNumDE);
    EXPECT_EQ(caption.rfind("de.orvello.example/", 0), 0u) << caption;
    EXPECT_NE(caption.find(" - "), std::string::npos) << caption;
  }
  EXPECT_EQ(OtherSoftwareCaption(kOtherSoftwareCount, LangNumEN), "");
}
