/*
 * GoogleTest tables for two functions: PlanLinkLabels, which turns the author, website and email
 * settings into label texts, hints and flags, and OpenableLink, which returns the address a click
 * may open or empty when it may open none. Each row is tagged with its input (SCOPED_TRACE or a
 * streamed address) so a failing row can be found.
 */
#include "dialog/DialogRules.h"

#include <gtest/gtest.h>
#include <string>

namespace imagesaver {
namespace {

// One row: a website and email pair and the label plan expected for it.
struct LabelCase {
    const char* Website;
    const char* Email;
    const char* WebsiteText;
    const char* WebsiteHint;
    bool AuthorIsLink;
    const char* AuthorHint;
    bool AuthorMovesDown;
};

TEST(DialogLinkLabels, WebsiteAndEmailCombinations) {
    // Rows: an http scheme, in any case, is cut from the shown text while https is shown whole; a
    // lone email takes the website label; with neither the author moves down; a bare scheme shows
    // nothing but keeps the hint.
    const LabelCase cases[] = {
        {"http://www.a.org", "me@a.org", "www.a.org", "http://www.a.org", true, "mailto:me@a.org",
         false},
        {"HTTP://www.a.org/x", "", "www.a.org/x", "HTTP://www.a.org/x", false, "", false},
        {"https://www.a.org", "", "https://www.a.org", "https://www.a.org", false, "", false},
        {"", "me@a.org", "me@a.org", "mailto:me@a.org", false, "", false},
        {"", "", "", "", false, "", true},
        {"hTtP://", "", "", "hTtP://", false, "", false},
    };
    for (const LabelCase& c : cases) {
        TSettings settings;
        settings.Author = "Ann";
        settings.Website = c.Website;
        settings.ScrEmail = c.Email;
        const TLinkLabels labels = PlanLinkLabels(settings);
        SCOPED_TRACE(std::string(c.Website) + " / " + c.Email);
        EXPECT_EQ(labels.WebsiteText, c.WebsiteText);
        EXPECT_EQ(labels.WebsiteHint, c.WebsiteHint);
        EXPECT_EQ(labels.AuthorText, "Ann");
        EXPECT_EQ(labels.AuthorIsLink, c.AuthorIsLink);
        EXPECT_EQ(labels.AuthorHint, c.AuthorHint);
        EXPECT_EQ(labels.AuthorMovesDown, c.AuthorMovesDown);
    }
}

// 150 characters after the scheme are shown as only the first 100, while the hint keeps the full
// address.
TEST(DialogLinkLabels, ShownAddressIsCutToOneHundredCharacters) {
    TSettings settings;
    settings.Website = "http://" + std::string(150, 'x');
    const TLinkLabels labels = PlanLinkLabels(settings);
    EXPECT_EQ(labels.WebsiteText, std::string(100, 'x'));
    EXPECT_EQ(labels.WebsiteHint, settings.Website);
}

TEST(DialogOpenableLink, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* Address;
        const char* Opened;
    };
    const Case cases[] = {
        {"http://www.a.org", "http://www.a.org"},
        {"HTTPS://www.a.org/p?q=1", "HTTPS://www.a.org/p?q=1"},
        {"mailto:me@a.org", "mailto:me@a.org"},
        {"MailTo:me@a.org", "MailTo:me@a.org"},
        {"www.a.org", "http://www.a.org"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"/usr/bin/xterm", ""},
        {"smb://host/share", ""},
        {"ftp://a.org", ""},
        {"mailto:", ""},
        {"mailto:me@a.org?subject=Hello", "mailto:me@a.org?subject=Hello"},
        {"mailto:me@a.org?attach=/home/me/.ssh/id_rsa", ""},
        {"mailto:me@a.org?subject=x&ATTACHMENT=file:///etc/passwd", ""},
        {"http:", ""},
        {"http://", ""},
        {"http:///etc/passwd", ""},
        {"https:relative", ""},
        {"http://a.org\n--flag", ""},
        {"www.a.org evil", ""},
        {"xhttp://a.org", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenableLink(c.Address), c.Opened) << c.Address;
}

} // namespace
} // namespace imagesaver
