// The real dialog widgets, driven by clicks, with the file choice and the message boxes
// scripted.
#include "carvel/app/qt/about_view.h"
#include "carvel/app/qt/capture_view.h"
#include "carvel/images/bmp_file.h"
#include "carvel/images/ico_file.h"
#include "carvel/testing/dialog_fakes.h"
#include "carvel/testing/module_builder.h"
#include "carvel/testing/recording_messages.h"
#include "carvel/testing/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace carvel {

// The dialog shown, with `path` opened through its open button.
struct OpenedView {
    // The answer has to be queued before the click, because the click runs the open handler, which
    // asks for it at once. When the constructor returns the file has been opened or refused, and
    // messages holds the complaints.
    explicit OpenedView(const std::string& path) {
        files.openAnswers.push_back(path);
        view.show();
        auto* open = view.findChild<QPushButton*>(QStringLiteral("IDOK"));
        QTest::mouseClick(open, Qt::LeftButton);
    }
    // Declared before view, which is given the addresses of files and messages: members are built
    // in this order and destroyed in reverse, so both outlive the view that uses them.
    test::ScriptedFileDialogs files;
    test::RecordingMessages messages;
    CaptureView view{{&files, &messages}};
};

// Closes every message box that comes up while it lives and keeps its text, so that a
// dialog that complains fails its test instead of waiting for a click.
class MessageBoxCloser {
public:
    // Has to exist before the call that may bring up a box: that call does not return until the
    // box is closed, and the box's own event loop is what lets the timer fire meanwhile.
    MessageBoxCloser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The active modal widget may be none or a dialog of another kind; the cast then gives
            // null and the tick does nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
        timer_.start();
    }
    QStringList shown;

private:
    // Declared after shown so that it is destroyed first and no tick can append to a list already
    // gone.
    QTimer timer_;
};

class CaptureViewTest : public QObject {
    Q_OBJECT

private:
    // qFatal ends the whole program on a missing widget, so callers use the result without
    // checking it.
    template <typename T> static T* Find(QWidget& parent, const char* name) {
        auto* widget = parent.findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no widget %s", name);
        }
        return widget;
    }

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails; the Chinese texts
    // of Qt's own dialogs compared below depend on the translation installed here.
    void initTestCase() {
        // As the program starts: Qt's own texts in Chinese (qt6-translations-l10n).
        QVERIFY(InstallQtTranslation(*qApp));
        ApplyDialogColours(*qApp);
    }

    void qtsOwnTextsAreChinese() {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("错误"), QStringLiteral("x"),
                        QMessageBox::Ok);
        box.show();
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));

        const auto dialog = MakeFileDialog(nullptr, kOpenFilter, kDefaultExtension, false);
        dialog->show();
        // These are the names Qt gives the labels inside its own file dialog, so the dialog has to
        // be Qt's widget version, not the platform's native one.
        QCOMPARE(Find<QLabel>(*dialog, "fileNameLabel")->text(), QStringLiteral("文件名称(&N)："));
        QCOMPARE(Find<QLabel>(*dialog, "lookInLabel")->text(), QStringLiteral("查找范围："));
    }

    // What the user types into the open dialog's name field, and the file it opens.
    void theOpenDialogFindsTheTypedNameWithItsExtensionInAnyCase() {
        // Rows with H.ICO beside h.ico need a file system that tells case apart. For a typed h the
        // default extension gives h.ICO, which does not exist; h.ico wins over H.ICO because the
        // typed letter keeps its case. A name typed with its extension picks the exact file if
        // there is one.
        const struct {
            std::vector<std::string> files;
            const char* typed;
            std::string opened;
        } cases[] = {
            {{"two.ICO"}, "two", "two.ICO"},        {{"h.ico"}, "h", "h.ico"},
            {{"Icon.Ico"}, "ICON.ico", "Icon.Ico"}, {{"H.ICO", "h.ico"}, "h", "h.ico"},
            {{"H.ICO", "h.ico"}, "H.ICO", "H.ICO"}, {{"H.ICO", "h.ico"}, "h.ico", "h.ico"},
            {{"pic.BMP"}, "pic.bmp", "pic.BMP"},
        };
        for (const auto& c : cases) {
            test::TempDir dir;
            for (const auto& f : c.files) {
                test::WriteWholeFile((dir / f).string(),
                                     test::MakeIcoFile({test::MakeIconImageBlock(16, 16, 0xFFu)}));
            }
            const auto dialog = MakeFileDialog(nullptr, kOpenFilter, kDefaultExtension, false);
            dialog->setDirectory(QString::fromStdString(dir.Path().string()));
            dialog->show();
            Find<QLineEdit>(*dialog, "fileNameEdit")->setText(QString::fromUtf8(c.typed));
            MessageBoxCloser boxes;
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog.get(), "accept");
            // Checked first, so that an unexpected complaint is reported with its text rather than
            // as a missing result.
            QCOMPARE(boxes.shown, QStringList{});
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(dialog->ChosenPath().value_or(""), (dir / c.opened).string());
        }
    }

    // A name found in no case: Qt's own message names the file that was looked for, and
    // the dialog stays open.
    void theOpenDialogSaysWhichFileItDidNotFind() {
        test::TempDir dir;
        const auto dialog = MakeFileDialog(nullptr, kOpenFilter, kDefaultExtension, false);
        dialog->setDirectory(QString::fromStdString(dir.Path().string()));
        dialog->show();
        Find<QLineEdit>(*dialog, "fileNameEdit")->setText(QStringLiteral("h"));
        MessageBoxCloser boxes;
        QMetaObject::invokeMethod(dialog.get(), "accept");
        QCOMPARE(boxes.shown.size(), 1);
        // The typed h is looked for with the default extension added, hence h.ICO in the message.
        QVERIFY2(boxes.shown[0].contains(QStringLiteral("h.ICO")), qPrintable(boxes.shown[0]));
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->ChosenPath());
    }

    void theListShowsItsScrollBarOnlyWhenItsItemsOverflow() {
        test::TempDir dir;
        for (const std::size_t groups : {std::size_t{3}, std::size_t{60}}) {
            const std::string path = (dir / ("m" + std::to_string(groups) + ".dll")).string();
            test::WriteWholeFile(path, test::BuildManyGroupsPe(groups));
            OpenedView opened(path);
            QVERIFY(opened.messages.shown.empty());
            auto* list = Find<QListWidget>(opened.view, "IDC_ICON_LIST");
            QCOMPARE(list->count(), int(groups));
            QCOMPARE(list->verticalScrollBar()->isVisible(), groups == 60);
        }
    }

    void opensAnIconFileThroughTheDialog() {
        test::TempDir dir;
        const std::string path = (dir / "two.ico").string();
        test::WriteWholeFile(path,
                             test::MakeIcoFile({test::MakeIconImageBlock(32, 32, 0xFFFF0000u),
                                                test::MakeIconImageBlock(16, 16, 0xFF00FF00u)}));
        test::ScriptedFileDialogs files;
        test::RecordingMessages messages;
        files.openAnswers.push_back(path);
        CaptureView view({&files, &messages});
        view.show();

        auto* list = Find<QListWidget>(view, "IDC_ICON_LIST");
        auto* preview = Find<QLabel>(view, "IDC_PREVIEW");
        auto* save = Find<QPushButton>(view, "IDC_SAVE_ICON");
        auto* copy = Find<QPushButton>(view, "IDC_COPY_ICON");
        QCOMPARE(view.windowTitle(), QStringLiteral("Carvel 1.0版"));
        QVERIFY(!save->isEnabled());
        QVERIFY(!copy->isEnabled());
        QCOMPARE(list->count(), 0);

        // The widgets stand where the template puts them.
        // In the base units of 宋体 9 pt at the screen's DPI (96 here): 354 x 302.
        const FontMetrics font = DialogBaseUnits(CaptureTemplate());
        QCOMPARE(font, (FontMetrics{6, 12}));
        QCOMPARE(view.size(), QSize(354, 302));
        const PixelRect ok = DuToPixels(CaptureTemplate().Find(IDOK)->rect, font);
        auto* open = Find<QPushButton>(view, "IDOK");
        QCOMPARE(open->geometry(), QRect(ok.x, ok.y, ok.width, ok.height));
        QVERIFY(open->isDefault());

        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(messages.shown.empty());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString::fromStdString(path));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(save->isEnabled());
        QVERIFY(copy->isEnabled());
        // The 32 x 32 image at its real size, opaque red.
        const QImage shown = preview->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(32, 32));
        QCOMPARE(shown.pixel(5, 5), qRgba(255, 0, 0, 255));

        // Copy goes to the system clipboard as the DIB item and as a PNG picture.
        QTest::mouseClick(copy, Qt::LeftButton);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime != nullptr);
        const QByteArray dib = mime->data(QString::fromLatin1(QtClipboard::kDibMime));
        // 40 bytes of header, 4096 of colour and 128 of mask, since 32 one-bit pixels take 4 bytes
        // in each of 32 rows: 4264 in all. A .BMP save leaves the mask out.
        QCOMPARE(dib.size(), 40 + 32 * 32 * 4 + 4 * 32);
        QImage png;
        QVERIFY(png.loadFromData(mime->data(QStringLiteral("image/png")), "PNG"));
        QCOMPARE(png.size(), QSize(32, 32));
        QCOMPARE(QColor(png.pixel(3, 3)), QColor(255, 0, 0));
    }

    void filtersMatchEitherCaseAndKeepTheirDescriptions() {
        // The filter string holds pairs of description and pattern split by |. Each letter of a
        // pattern becomes a bracket pair, *.ICO giving *.[Ii][Cc][Oo], so the match covers both
        // cases, while the description still shows the plain *.ICO.
        QCOMPARE(ToQtNameFilters(kSaveFilter),
                 (QStringList{QStringLiteral("图标文件(*.ICO) (*.[Ii][Cc][Oo])"),
                              QStringLiteral("位图文件(*.BMP) (*.[Bb][Mm][Pp])")}));
        QCOMPARE(ToQtNameFilters(kOpenFilter).size(), 1);
    }

    void aboutBoxClosesFromItsButton() {
        AboutView about;
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral("关于 Carvel"));
        auto* version = Find<QLabel>(about, "IDC_VERSION");
        QCOMPARE(version->text(), QStringLiteral("Carvel 1.0 版"));
        QTest::mouseClick(Find<QPushButton>(about, "IDC_ABOUT_CLOSE"), Qt::LeftButton);
        QVERIFY(about.isHidden());
        QCOMPARE(about.result(), int(QDialog::Rejected));
    }

    void opensAModuleChangesTheSelectionAndSaves() {
        test::TempDir dir;
        const Bytes small = test::MakeIconBlock(16, 16, 4, 0x11);
        const Bytes large = test::MakeIconBlock(32, 32, 8, 0x22);
        // Describes one square image of a group. The id is that of the type 3 resource holding its
        // pixels, and the two must agree for the group to be resolved.
        const auto entry = [](std::uint8_t size, std::uint16_t bits, const Bytes& block,
                              std::uint16_t id) {
            return test::GroupEntrySpec{size, size, bits, static_cast<std::uint32_t>(block.size()),
                                        id};
        };
        const std::string path = (dir / "lib.dll").string();
        // Type 14 is an icon group and type 3 a single icon. Group 2 points to icon 1, the 16 x 16
        // block, and group 10 to icon 2, the 32 x 32 one.
        test::WriteWholeFile(
            path,
            test::BuildPe(
                {{14, std::uint16_t{2}, 0, test::MakeGroupDirectory({entry(16, 4, small, 1)})},
                 {14, std::uint16_t{10}, 0, test::MakeGroupDirectory({entry(32, 8, large, 2)})},
                 {3, std::uint16_t{1}, 0, small},
                 {3, std::uint16_t{2}, 0, large}},
                false)
                .bytes);
        test::ScriptedFileDialogs files;
        test::RecordingMessages messages;
        files.openAnswers.push_back(path);
        const std::string saved = (dir / "chosen").string(); // gets .ICO
        files.saveAnswers.push_back(saved);
        CaptureView view({&files, &messages});
        view.show();

        QTest::mouseClick(Find<QPushButton>(view, "IDOK"), Qt::LeftButton);
        auto* list = Find<QListWidget>(view, "IDC_ICON_LIST");
        QCOMPARE(list->count(), 2);
        // Items sort as text, so 10 comes before 2 although group 2 is given first above; the item
        // selected on open is therefore the 32 x 32 icon.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Icon [10]"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Icon [2]"));
        auto* preview = Find<QLabel>(view, "IDC_PREVIEW");
        QCOMPARE(preview->pixmap().size(), QSize(32, 32));

        const QRect second = list->visualItemRect(list->item(1));
        // visualItemRect() is in viewport coordinates, and the viewport is the widget that
        // receives the mouse.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // The row is what shows the change, since both items give a 32 x 32 preview.
        QCOMPARE(list->currentRow(), 1);
        // The 16 x 16 image, at the standard icon size.
        QCOMPARE(preview->pixmap().size(), QSize(32, 32));

        QTest::mouseClick(Find<QPushButton>(view, "IDC_SAVE_ICON"), Qt::LeftButton);
        QVERIFY(messages.shown.empty());
        const Bytes written = test::ReadWholeFile(saved + ".ICO");
        auto parsed = ParseIco(written, saved);
        QVERIFY((parsed).ok());
        const IconSet& set = (parsed).value();
        // Only the selected group is saved: one image, 16 wide, not the 32 x 32 one of the item
        // selected at first.
        QCOMPARE(set.ImageCount(), std::size_t{1});
        QCOMPARE(set.images[0].width, 16u);
        // The colour rows of the group's only icon, byte for byte.
        QVERIFY(std::equal(small.begin() + 40, small.end(), set.images[0].block.begin() + 40));
    }

    // A module numbered and named as shell32 and its kind are: the list is in the order
    // of a Windows sorted list box, so the item selected on open, and previewed, is
    // the one Windows would select.
    void listsAModuleInTheOrderWindowsDoes() {
        // The groups are not in the expected order, and each has its own colour, so the preview
        // tells which one was selected.
        const std::pair<std::variant<std::uint16_t, std::u16string>, QRgb> groups[] = {
            {std::uint16_t{2}, 0xFF0000FFu},
            {std::uint16_t{13}, 0xFF00FF00u},
            {std::uint16_t{133}, 0xFFFFFF00u},
            {std::uint16_t{10}, 0xFF00FFFFu},
            {std::uint16_t{1}, 0xFFFF0000u},
            {u"FOLDER2", 0xFF808080u},
            {u"A0", 0xFF800000u},
            {u"FOLDER", 0xFF008000u},
            {u"A_B", 0xFF000080u},
        };
        std::vector<test::PeResource> resources;
        // Icon ids are counted apart from the group names, from 100 up; each group takes one, and
        // its icon resource is stored under the same id.
        std::uint16_t iconId = 100;
        for (const auto& [name, colour] : groups) {
            const Bytes block = test::MakeIconImageBlock(32, 32, colour);
            resources.push_back(
                {14, name, 0,
                 test::MakeGroupDirectory(
                     {{32, 32, 32, static_cast<std::uint32_t>(block.size()), iconId}})});
            resources.push_back({3, iconId, 0, block});
            ++iconId;
        }
        test::TempDir dir;
        const std::string path = (dir / "shell.dll").string();
        test::WriteWholeFile(path, test::BuildPe(resources, false).bytes);
        OpenedView opened(path);
        CaptureView& view = opened.view;
        QVERIFY(opened.messages.shown.empty());

        auto* list = Find<QListWidget>(view, "IDC_ICON_LIST");
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        // Plain byte order would fail here. The digits sort before the closing bracket, which
        // would put Icon [10] before Icon [1] and Icon [FOLDER2] before Icon [FOLDER]; and 0 sorts
        // before the underscore, which would put A0 before A_B.
        QCOMPARE(texts,
                 (QStringList{"Icon [1]", "Icon [10]", "Icon [13]", "Icon [133]", "Icon [2]",
                              "Icon [A_B]", "Icon [A0]", "Icon [FOLDER]", "Icon [FOLDER2]"}));
        // Group 1 is fifth in the table above, so row 0 showing red proves that the selection
        // follows the sorted list and not the order of the resources.
        QCOMPARE(list->currentRow(), 0);
        const QImage shown = Find<QLabel>(view, "IDC_PREVIEW")->pixmap().toImage();
        QCOMPARE(shown.pixel(10, 10), qRgba(255, 0, 0, 255)); // group 1's red
    }
};

} // namespace carvel

// Supplies a main() that creates the QApplication and runs the slots. The .moc include after it is
// needed because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(carvel::CaptureViewTest)
#include "capture_view_test.moc"
