#include "rinkwright/frame/toolkit/controls.h"
#include "rinkwright/frame/toolkit/dialogs.h"
#include "rinkwright/frame/toolkit/form.h"
#include "rinkwright/frame/toolkit/random.h"
#include "rinkwright/frame/toolkit/twips.h"
#include "rinkwright/frame/toolkit/window_system.h"
#include "rinkwright/testing/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rinkwright::ui {
namespace {

using testing::MessageRecord;
using testing::PromptRecord;
using testing::ScriptedDialogs;

// There are 1440 twips to an inch, so pixels are twips * dpi / 1440. 8076 twips come to 538.4 at
// 96 dpi, giving 538, and to exactly 673 at 120 dpi.
TEST(Twips, ConvertToPixelsFromTheScreensDpi) {
    struct Case {
        int twips;
        double dpi;
        int pixels;
    };
    const Case cases[] = {
        {1440, 96, 96}, {8076, 96, 538}, {8076, 120, 673}, {15, 96, 1},
        {7, 96, 0},     {-60, 96, -4},   {6480, 144, 648},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    }
}

// A doubled ampersand is a literal one and marks no key, so "Fish && &Chips" yields C. An
// ampersand at the very end has nothing to mark and stays in the text.
TEST(MenuCaption, AccessKeyIsTheCharacterAfterTheAmpersand) {
    struct Case {
        const char* caption;
        char key;
        const char* plain;
    };
    const Case cases[] = {
        {"&Open", 'O', "Open"},
        {"Undo &changes", 'c', "Undo changes"},
        {"Adjust &Settings", 'S', "Adjust Settings"},
        {"Lines", '\0', "Lines"},
        {"Fish && &Chips", 'C', "Fish & Chips"},
        {"Trailing&", '\0', "Trailing&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccessKey(c.caption), c.key) << c.caption;
        EXPECT_EQ(PlainCaption(c.caption), c.plain) << c.caption;
    }
}

// The selection follows its entry, not its number. Removing "a" moves "c" from index 2 to 1, and
// removing index 1 then takes away the selected entry itself, leaving -1 and an empty text.
TEST(ListControl, RemovingEntriesKeepsTheSelectionOnItsEntry) {
    Control list;
    list.kind = ControlKind::ListBox;
    for (const char* item : {"a", "b", "c", "d"}) {
        list.AddItem(item);
    }
    list.listIndex = 2;
    list.RemoveItem(0);
    EXPECT_EQ(list.SelectedText(), "c");
    list.RemoveItem(1);
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_EQ(list.SelectedText(), "");
    list.RemoveItem(7); // out of range: nothing happens
    EXPECT_EQ(list.items, (std::vector<std::string>{"b", "d"}));
}

// A window that records what its handlers saw.
class Probe : public Form {
public:
    Probe(WindowSystem& system, std::string name, std::vector<std::string>& log)
        : Form(system, name, "Probe", {0, 0, 1000, 1000}), log_(log) {
        // List1 sits inside Frame1 while Text1 stands outside it, and Quit hangs under File. The
        // event tests rely on this nesting to hide or disable a child through its parent.
        AddControl(MakeControl("Frame1", ControlKind::Frame3D, {0, 0, 900, 900}));
        AddControl(MakeControl("List1", ControlKind::ListBox, {10, 10, 500, 500}, "Frame1"))
            .items = {"one", "two"};
        AddControl(MakeControl("Text1", ControlKind::TextBox, {0, 950, 100, 40}));
        AddMenu("File", "", "&File");
        AddMenu("Quit", "File", "&Quit");
    }
    void OnLoad() override { log_.push_back(Name() + " load"); }
    void OnActivate() override { log_.push_back(Name() + " activate"); }
    void OnUnload() override { log_.push_back(Name() + " unload"); }

protected:
    void OnEvent(const Event& event) override {
        // Logged before anything else happens, with the list's index at that moment; -1 means no
        // selection.
        log_.push_back(Name() + " " + event.source + " " + std::to_string(Ctl("List1").listIndex));
        if (event.source == "Quit") {
            // Leaving from inside its own handler, then going on to use the window.
            System().Unload(Name());
            System().Show("OTHER");
            // Reads a member after the window has unloaded itself, so the form object must outlive
            // Unload until its handler returns.
            log_.push_back(caption + " still usable");
        }
    }

private:
    std::vector<std::string>& log_;
};

class WindowLife : public ::testing::Test {
protected:
    WindowLife() {
        for (const char* name : {"PROBE", "OTHER"}) {
            // The name is captured by value because the factory runs later, after the loop
            // variable is gone.
            system.Register(name, [this, name](WindowSystem& s) {
                return std::make_unique<Probe>(s, name, log);
            });
        }
    }
    // Declared before the window system so that it is destroyed after it, since the forms the
    // system creates hold a reference to this log.
    std::vector<std::string> log;
    WindowSystem system{19200, 14400};
};

// Hide keeps the window loaded, so the second Show only activates it. Load on a window already
// loaded adds nothing to the log.
TEST_F(WindowLife, ShowLoadsOnceAndActivatesEveryTime) {
    system.Show("PROBE");
    system.Hide("PROBE");
    system.Show("PROBE");
    system.Load("PROBE");
    EXPECT_EQ(log, (std::vector<std::string>{"PROBE load", "PROBE activate", "PROBE activate"}));
    EXPECT_EQ(system.VisibleWindows(), std::vector<std::string>{"PROBE"});
}

// The factory builds a new form on the next Show, so the caption is back to the constructor's
// "Probe".
TEST_F(WindowLife, UnloadingLosesTheStateAndTheNextLoadStartsAfresh) {
    system.Show("PROBE");
    system.Find("PROBE")->caption = "changed";
    system.Unload("PROBE");
    EXPECT_FALSE(system.IsLoaded("PROBE"));
    system.Show("PROBE");
    EXPECT_EQ(system.Find("PROBE")->caption, "Probe");
}

TEST_F(WindowLife, AWindowCanUnloadItselfInsideItsHandler) {
    system.Show("PROBE");
    // Unload and the showing of OTHER both run at once, nested inside the Quit handler, so their
    // entries come before the handler's last line.
    system.Dispatch("PROBE", MenuCommand("Quit"));
    EXPECT_EQ(log, (std::vector<std::string>{"PROBE load", "PROBE activate", "PROBE Quit -1",
                                             "PROBE unload", "OTHER load", "OTHER activate",
                                             "Probe still usable"}));
    EXPECT_EQ(system.VisibleWindows(), std::vector<std::string>{"OTHER"});
}

TEST_F(WindowLife, EventsReachOnlyVisibleEnabledControls) {
    system.Show("PROBE");
    Form& probe = *system.Find("PROBE");
    system.Dispatch("PROBE", ClickOn("List1", 1));
    EXPECT_EQ(probe.Ctl("List1").SelectedText(), "two");
    // The list has two entries, so index 5 clears the selection. The handler still runs and logs
    // -1.
    system.Dispatch("PROBE", ClickOn("List1", 5));
    EXPECT_EQ(probe.Ctl("List1").listIndex, -1);

    probe.Ctl("Frame1").visible = false; // hides the list inside it
    system.Dispatch("PROBE", ClickOn("List1", 0));
    // Disabling the File menu also blocks Quit beneath it.
    probe.Item("File").enabled = false;
    system.Dispatch("PROBE", MenuCommand("Quit"));
    system.Dispatch("PROBE", TextChanged("Text1", "42"));
    EXPECT_EQ(probe.Ctl("Text1").text, "42");
    system.Hide("PROBE");
    // A hidden window takes no events, so the text stays "42" although the control itself is
    // visible and enabled.
    system.Dispatch("PROBE", TextChanged("Text1", "7"));
    EXPECT_EQ(probe.Ctl("Text1").text, "42");
    // The click on the hidden list, the blocked Quit and the change sent to the hidden window
    // leave no entries.
    EXPECT_EQ(log, (std::vector<std::string>{"PROBE load", "PROBE activate", "PROBE List1 1",
                                             "PROBE List1 -1", "PROBE Text1 -1"}));
}

// Puts all four kinds of notice in one list, so their order relative to each other can be checked.
class Observer : public WindowObserver {
public:
    void WindowShown(Form& form) override { seen.push_back("shown " + form.Name()); }
    void WindowUnloading(Form& form) override { seen.push_back("unloading " + form.Name()); }
    void StateChanged() override { seen.push_back("changed"); }
    void ProgramEnded() override { seen.push_back("ended"); }
    std::vector<std::string> seen;
};

// Quit unloads one window and shows another, yet yields a single "changed", sent once the
// outermost operation is done. End unloads OTHER and then reports "ended" without a further
// "changed".
TEST_F(WindowLife, ObserverHearsOfWindowsAndOneChangePerOutermostOperation) {
    Observer observer;
    system.SetObserver(&observer);
    system.Show("PROBE");
    system.Dispatch("PROBE", MenuCommand("Quit"));
    system.End();
    system.Show("PROBE"); // after the end nothing comes back
    EXPECT_EQ(observer.seen,
              (std::vector<std::string>{"shown PROBE", "changed", "unloading PROBE", "shown OTHER",
                                        "changed", "unloading OTHER", "ended"}));
    EXPECT_TRUE(system.LoadedWindows().empty());
}

// Only questions use up queued answers: the information box returns Ok by itself. The last
// question finds the queue empty, so it returns Cancel and counts as the one unanswered. The "D"
// given to Prompt is recorded but does not replace the queued line.
TEST(ScriptedDialogsTest, RecordsEveryBoxAndTreatsAnEmptyLineAsCancel) {
    ScriptedDialogs dialogs;
    dialogs.QueueAnswer(Answer::Yes);
    dialogs.QueueLine("C:/x/");
    dialogs.QueueLine("");
    EXPECT_EQ(dialogs.Message("Sure?", "Ask", MessageStyle::YesNoQuestion), Answer::Yes);
    EXPECT_EQ(dialogs.Message("Done", "Complete", MessageStyle::OkInformation), Answer::Ok);
    EXPECT_EQ(dialogs.Prompt("Path:", "Input Path", "D"), "C:/x/");
    EXPECT_EQ(dialogs.Prompt("Path:", "Input Path", ""), std::nullopt);
    EXPECT_EQ(dialogs.Message("Again?", "Ask", MessageStyle::OkCancelQuestion), Answer::Cancel);
    EXPECT_EQ(dialogs.Unanswered(), 1);
    EXPECT_EQ(dialogs.Records(),
              (std::vector<testing::DialogRecord>{
                  MessageRecord("Sure?", "Ask", MessageStyle::YesNoQuestion),
                  MessageRecord("Done", "Complete", MessageStyle::OkInformation),
                  PromptRecord("Path:", "Input Path", "D"), PromptRecord("Path:", "Input Path", ""),
                  MessageRecord("Again?", "Ask", MessageStyle::OkCancelQuestion)}));
}

// The inner guard's end must not clear the pointer while the outer one lives. TimesBusy stays at 1
// because the nested guard does not set the pointer again.
TEST(Hourglass, NestedGuardsRestoreThePointerOnlyAtTheOutermost) {
    testing::CountingPointer pointer;
    {
        Hourglass outer(pointer);
        { Hourglass inner(pointer); }
        EXPECT_TRUE(pointer.Busy());
    }
    EXPECT_FALSE(pointer.Busy());
    EXPECT_EQ(pointer.TimesBusy(), 1);
}

TEST(RandomDraws, WholeNumbersFromOneToNAndReseedingFromTheClock) {
    testing::ScriptedRandom random;
    // A draw is scaled to n and counted from 1, so with n = 6 a draw of 0.5 gives 3 + 1 = 4. A
    // draw of 1.0 would give 7, but it and the negative one come back as 1.
    random.Queue({0.0, 0.999999, 0.5, 1.0, -0.25});
    EXPECT_EQ(random.Whole(6), 1);
    EXPECT_EQ(random.Whole(6), 6);
    EXPECT_EQ(random.Whole(6), 4);
    EXPECT_EQ(random.Whole(6), 1); // out-of-range draws never leave 1..n
    EXPECT_EQ(random.Whole(6), 1);
    // The clock value is milliseconds since midnight, and it becomes the seed unchanged.
    testing::FixedClock clock(45296789); // 12:34:56.789
    random.ReseedFrom(clock);
    EXPECT_EQ(random.Seeds(), std::vector<std::uint64_t>{45296789});

    // Equal seeds must give equal sequences, and a draw may reach 0 but not 1.
    MersenneRandom real(7);
    MersenneRandom same(7);
    for (int i = 0; i < 1000; ++i) {
        const double r = real.Next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ASSERT_EQ(r, same.Next());
    }
}

} // namespace
} // namespace rinkwright::ui
