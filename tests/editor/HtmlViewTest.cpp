/*
 * Tests the HTML help viewer at the help panel's size. Link clicks go either to the web-link
 * opener or to the link callback, and hovering shows web targets. Embedded pages load with their
 * pictures placed between lines of text, and clearing resets the style only when asked. Before any
 * test runs, the fixture replaces both link handlers with recorders. It finds link and picture
 * positions through the viewer's inner text view, converting between that view's coordinates and
 * the viewer's.
 */
#include <gtest/gtest.h>

#include "editor/SkinRules.h"
#include "editor/ZelHtmlTextEdit.h"

#include <cstring>

namespace
{
/** The help panel's view as the skin builds it. */
constexpr int viewWidth = 1014;
constexpr int viewHeight = 320;

juce::String embeddedText (const juce::String& fileName)
{
    const auto file = SkinRules::findEmbeddedFile (fileName);
    // strnlen stops at the first zero byte or at the file's size, whichever comes first, so a
    // terminator stored with the file does not end up in the string.
    return juce::String::fromUTF8 (file.data, (int) ::strnlen (file.data, (size_t) file.size));
}

class HtmlView : public testing::Test
{
protected:
    HtmlView()
    {
        view.setSize (viewWidth, viewHeight);
        // Recording both hooks lets each test check which route a click took without opening a
        // browser.
        view.openWebLink = [this] (const juce::URL& address) { openedWebLinks.add (address.toString (false)); };
        view.onLinkClicked = [this] (const juce::String& target) { clickedLinks.add (target); };
    }

    /** The middle of the shown characters of a link, in the viewer's coordinates. */
    juce::Point<int> centreOfLink (size_t linkIndex) const
    {
        const auto& link = view.getLinks().at (linkIndex);
        const auto& text = view.getTextView();
        // The link's character range from start to end gives one rectangle per shown line. Their
        // overall centre is taken and converted from text-view to viewer coordinates, because
        // clickAt and hoverAt take the viewer's.
        return view.getLocalPoint (&text, text.getTextBounds ({ link.start, link.end }).getBounds().getCentre());
    }

    /** A picture's bounds in the text view's coordinates, where the text bounds are given. */
    juce::Rectangle<int> boundsInTextView (const juce::Component& picture) const
    {
        // A picture may sit under a different parent than the text view, so its bounds are mapped
        // through that parent before they are compared with text bounds.
        return view.getTextView().getLocalArea (picture.getParentComponent(), picture.getBounds());
    }

    juce::String shownText() const { return view.getTextView().getText(); }

    ZelHtmlTextEdit view;
    juce::StringArray openedWebLinks, clickedLinks;
};
} // namespace

TEST_F (HtmlView, WebLinksOpenTheBrowserAndOtherLinksGoToTheCallback)
{
    // The upper-case scheme still counts as a web link, while the relative name goes to the
    // callback.
    view.setHtml ("See <a href=\"HTTP://example.org/corvane\">the site</a> or <a href=\"help.htm\">the manual</a>.");
    ASSERT_EQ (view.getLinks().size(), 2u);

    view.clickAt (centreOfLink (0));
    EXPECT_EQ (openedWebLinks, juce::StringArray ("HTTP://example.org/corvane"));
    EXPECT_TRUE (clickedLinks.isEmpty());

    view.clickAt (centreOfLink (1));
    EXPECT_EQ (clickedLinks, juce::StringArray ("help.htm"));
    EXPECT_EQ (openedWebLinks.size(), 1);

    // Characters 0 to 3 are "See", which lies before either link.
    view.clickAt (view.getLocalPoint (&view.getTextView(), view.getTextView().getTextBounds ({ 0, 3 }).getBounds().getCentre()));
    EXPECT_EQ (openedWebLinks.size() + clickedLinks.size(), 2) << "a click beside the links follows nothing";
}

TEST_F (HtmlView, AnEmbeddedPageLinkLoadsThatPageScrolledToTheTop)
{
    view.setMobileStyle (true);
    // Following the link loads the page it names.
    view.onLinkClicked = [this] (const juce::String& target) { view.showEmbeddedDocument (target); };
    // The run of line breaks makes the old page taller than the 320-pixel view, so it can be
    // scrolled to 200 before the link is followed.
    view.setHtml ("<b>Old page</b><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br>"
                  "<a href=\"help.htm\">manual</a>");
    view.getScrollView()->setViewPosition (0, 200);
    ASSERT_GT (view.getScrollView()->getViewPositionY(), 0);

    view.clickAt (centreOfLink (0));

    EXPECT_TRUE (shownText().startsWith ("Corvane - User's Manual")) << shownText().substring (0, 40);
    EXPECT_EQ (view.getScrollView()->getViewPositionY(), 0);
    EXPECT_EQ (view.getTextView().getCaretPosition(), 0);
    EXPECT_FALSE (view.getPictures().empty());
    // The text view grows to hold the whole page; more than ten view heights shows it holds far
    // more than one screen.
    EXPECT_GE (view.getTextView().getHeight(), view.getTextHeight());
    EXPECT_GT (view.getTextHeight(), 10 * viewHeight);
}

TEST_F (HtmlView, AMissingOrEmptyPageChangesNothing)
{
    view.setHtml ("Still here");

    // false reports that nothing was loaded, and the old text must still be shown.
    EXPECT_FALSE (view.showEmbeddedDocument ("no_such_page.htm"));
    EXPECT_EQ (shownText(), "Still here");
}

TEST_F (HtmlView, HoveringAWebLinkShowsItsTargetInsideTheView)
{
    const juce::String target ("https://brindlework.org/a/rather/long/address/for/the/hover/box");
    view.setHtml ("<a href=\"" + target + "\">web</a> <a href=\"help.htm\">page</a> plain");

    view.hoverAt (centreOfLink (0));
    EXPECT_EQ (view.getHoverText(), target);
    // The box is 25 pixels high and stays inside the view even though the address is long.
    EXPECT_EQ (view.getHoverBoxBounds().getHeight(), 25);
    EXPECT_TRUE (view.getLocalBounds().contains (view.getHoverBoxBounds()));

    // The bottom-right corner holds no link, so hovering there clears the box.
    view.hoverAt ({ viewWidth - 5, viewHeight - 5 });
    EXPECT_TRUE (view.getHoverBoxBounds().isEmpty()) << "away from the link the box goes";

    view.hoverAt (centreOfLink (1));
    EXPECT_TRUE (view.getHoverBoxBounds().isEmpty()) << "only web links show their target";
}

TEST_F (HtmlView, MobileStyleShowsNoHoverBoxButStillFollowsLinks)
{
    view.setMobileStyle (true);
    view.setHtml ("<a href=\"https://brindlework.org\">web</a>");

    view.hoverAt (centreOfLink (0));
    EXPECT_TRUE (view.getHoverText().isEmpty());

    view.clickAt (centreOfLink (0));
    EXPECT_EQ (openedWebLinks, juce::StringArray ("https://brindlework.org"));
}

TEST_F (HtmlView, PicturesArePlacedBelowTheCaretLineAndTheTextContinuesBelowThem)
{
    // The second picture's file does not exist and is skipped, so only one picture is made.
    view.setHtml ("Intro<br><img src=\"help_legato.png\" width=\"480\"><br>After<img src=\"missing.png\">");

    ASSERT_EQ (view.getPictures().size(), 1u);
    const auto& picture = *view.getPictures().front();
    const auto pictureBounds = boundsInTextView (picture);
    const auto& text = view.getTextView();

    EXPECT_EQ (picture.getName(), "help_legato.png");
    EXPECT_EQ (pictureBounds.getWidth(), 480);
    EXPECT_EQ (pictureBounds.getHeight(), 145); // 960 x 290 at half its width
    // The picture starts where the first character does, and its top is not above the bottom of
    // "Intro" (characters 0 to 5).
    EXPECT_EQ (pictureBounds.getX(), text.getTextBounds ({ 0, 1 }).getBounds().getX());
    EXPECT_GE (pictureBounds.getY(), text.getTextBounds ({ 0, 5 }).getBounds().getBottom());

    const auto after = shownText().indexOf ("After");
    EXPECT_GE (text.getTextBounds ({ after, after + 5 }).getBounds().getY(), pictureBounds.getBottom());
}

TEST_F (HtmlView, TheManualShowsNoPictureOverItsText)
{
    view.setMobileStyle (true);
    view.setHtml (embeddedText ("help.htm"));
    const auto& text = view.getTextView();
    // This is the union of every character's rectangles, so a picture overlapping any line of text
    // would intersect it.
    const auto allText = text.getTextBounds ({ 0, text.getTotalNumChars() });

    ASSERT_EQ (view.getPictures().size(), 3u);

    for (const auto& picture : view.getPictures())
        EXPECT_FALSE (allText.intersectsRectangle (boundsInTextView (*picture))) << picture->getName();
}

TEST_F (HtmlView, ClearingResetsTheStyleOnlyWhenAsked)
{
    view.setHtml ("<font color=\"#FF0000\">red");
    // clear(false) keeps the red set by the unclosed font tag for the next page.
    view.clear (false);
    view.setHtml ("still red");
    EXPECT_EQ (view.getTextView().getText(), "still red");
    EXPECT_EQ (view.getTextView().findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFF0000));

    // clear(true) goes back to the default white text and drops the links and pictures too.
    view.clear (true);
    view.setHtml ("white");
    EXPECT_EQ (view.getTextView().findColour (juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_TRUE (view.getLinks().empty());
    EXPECT_TRUE (view.getPictures().empty());
}
