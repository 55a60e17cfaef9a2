// The window says of a run what the explain layer says, offscreen: each drawn point's tooltip, the chain a click
// marks and the hint of a run that drew nothing, on the golden runs and on generated constructions, against the
// layer's words for the same files, L and size run apart from the window; and the L box's step from the L text as
// the run reads it ("0x10" up is 17; a text the run cannot read is said).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/kvp_unit1.h"
#include "app/l_stepper.h"
#include "app/picture_control.h"
#include "explain/nothing_drawn.h"
#include "explain/point_notes.h"
#include "input/input_source.h"
#include "run/run.h"
#include "tests/app/recording_form.h"
#include "tests/support/temp_dir.h"

using namespace zorvanta;
using zorvanta::testing::RecordingForm;
using zorvanta::testing::TempDir;

namespace {

struct Case {
    std::string name;
    std::optional<std::string> points, commands;
    std::string lText;
};

std::string SourceFile(const std::string& path)
{
    std::ifstream in(std::string(ZORVANTA_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The golden runs' constructions and L (their sizes are the batch runner's; the window draws at its control's), and
// constructions made from a seed: good ones of every size and some that stop (an unknown point, parallel lines, an
// L the run cannot read, no files).
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZORVANTA_SOURCE_DIR) + "/tests/golden")) {
        std::ifstream in(entry.path() / "case.txt");
        std::string example, lText;
        std::getline(in, example);
        std::getline(in, lText);
        cases.push_back({entry.path().filename().string(), SourceFile("examples/" + example + "/Axyz.txt"),
                         SourceFile("examples/" + example + "/Cmd.txt"), lText});
    }
    std::mt19937 random(40);
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 12; ++i) {
        const int n = between(2, 30);
        std::string points = "Points\r\n";
        for (int k = 1; k <= n; ++k)
            points += std::to_string(k) + " " + std::to_string(between(-100, 100)) + "." + std::to_string(between(0, 9)) +
                      " " + std::to_string(between(1, 100)) + " " + std::to_string(between(-100, 100)) + " p" +
                      std::to_string(k) + (k % 3 ? "" : " \xCF\xE5\xF0\xE2\xE0\xFF") + "\r\n";
        points += "0\r\n";
        std::string commands = "Commands\r\n1 1\r\n";
        for (int k = 2; k <= n; ++k) {
            if (k > 3 && between(0, 9) < 4) {
                const int a = between(1, k - 1);
                int b = between(1, k - 1);
                if (b == a) b = a == 1 ? 2 : a - 1;
                commands += "2 " + std::to_string(k) + " " + std::to_string(a) + " " + std::to_string(b) + "\r\n";
            } else {
                commands += "\t1  " + std::to_string(k) + " " + std::to_string(between(1, k - 1)) + "\r\n";
            }
        }
        if (i % 4 == 1) commands += "1 " + std::to_string(n + 5) + " " + std::to_string(n + 7) + "\r\n";
        if (i % 4 == 2) commands += "2 1 2 2\r\n";
        commands += "0\r\n";
        const char* ls[] = {"0", "40", "-15", "0x10", "abc", "2.5"};
        cases.push_back({"generated-" + std::to_string(i), points, commands, ls[i % 6]});
    }
    cases.push_back({"no-files", std::nullopt, std::nullopt, "0"});
    cases.push_back({"no-commands", std::string("P\n1 0 1 0\n0\n"), std::nullopt, "0"});
    return cases;
}

}  // namespace

class ExplainTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        settings = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings->path()));
    }
    void cleanupTestCase() { delete settings; }
    void theWindowSaysWhatTheLayerSays();
    void upOnAnLTheRunReadsAsHexadecimalGivesTheNextWholeNumber();
    void upOnAnLTheRunCannotReadSaysWhy();

private:
    QTemporaryDir* settings = nullptr;
};

void ExplainTest::theWindowSaysWhatTheLayerSays()
{
    int drawn = 0, hints = 0;
    for (const Case& c : Cases()) {
        TempDir dir;
        if (c.points) dir.write("Axyz.txt", *c.points);
        if (c.commands) dir.write("Cmd.txt", *c.commands);
        RecordingForm w;
        w.show();
        w.LabeledEditL->setText(QString::fromStdString(c.lText));
        w.Pusk->click();
        // The same files, L and size run apart from the window.
        const PixelSize size{w.Image1->width(), w.Image1->height()};
        const BytesInput input(c.points, c.commands);
        RunRequest request;
        request.input = &input;
        request.lText = c.lText;
        request.size = size;
        request.keep.points = true;
        request.keep.bitmap = false;
        const RunOutcome run = RunConstruction(request);
        const InputLines lines = InputLines::Parse(std::string_view(c.commands.value_or("")));
        const std::string what = c.name + " L " + c.lText;
        if (!run.DrewAPoint()) {
            ++hints;
            // Checked in the window's folder, whose name the words of a missing file give.
            const std::string hint = NothingDrawnHint(CheckedDiagnostics(FolderInput(), c.lText, size));
            QVERIFY2(w.Image1->Hint() == QString::fromStdString(hint),
                     (what + ": " + w.Image1->Hint().toStdString()).c_str());
            continue;
        }
        QVERIFY2(w.Image1->Hint().isEmpty(), what.c_str());
        for (const PictureDot& dot : run.picture.dots) {
            if (!dot.drawn) continue;
            ++drawn;
            const auto x = static_cast<double>(dot.X), y = static_cast<double>(dot.Y);
            const std::vector<std::int32_t> picked = PointsAt(run.picture, x, y);
            QStringList notes;
            for (const std::int32_t n : picked) notes << QString::fromStdString(PointNote(run.picture, run.details, lines, n));
            QCOMPARE(w.Image1->TipAt(x, y), notes.join("\n\n"));
            QVERIFY(w.Image1->MarkAt(x, y));
            const std::vector<std::int32_t> chain = BaseChain(run.details, picked.front());
            QCOMPARE(w.Image1->Marked(), std::unordered_set<std::int32_t>(chain.begin(), chain.end()));
        }
    }
    // Both sides were met: points with their notes and runs with a hint.
    QVERIFY(drawn > 50);
    QVERIFY(hints > 3);
}

void ExplainTest::upOnAnLTheRunReadsAsHexadecimalGivesTheNextWholeNumber()
{
    TempDir dir;
    RecordingForm w;
    w.show();
    int runs = 0;
    connect(&w, &TkvpForm1::runEnded, &w, [&runs] { ++runs; });
    struct Step {
        const char* text;
        Qt::Key key;
        const char* next;
    } steps[] = {{"0x10", Qt::Key_Up, "17"}, {"$10", Qt::Key_Down, "15"}, {" 7", Qt::Key_PageUp, "17"}};
    for (const Step& step : steps) {
        const int before = runs;
        w.LabeledEditL->setText(step.text);
        QTest::keyClick(w.LabeledEditL, step.key);
        QCOMPARE(w.LabeledEditL->text(), QString(step.next));
        QCOMPARE(w.LSteps->Said(), QString());
        QTRY_COMPARE(runs, before + 1);
    }
    QCOMPARE(w.LastL(), 17);
}

void ExplainTest::upOnAnLTheRunCannotReadSaysWhy()
{
    TempDir dir;
    RecordingForm w;
    w.show();
    int runs = 0;
    connect(&w, &TkvpForm1::runEnded, &w, [&runs] { ++runs; });
    QStringList said;
    w.LSteps->Say = [&said](const QString& why) { said << why; };
    struct Step {
        const char* text;
        const char* why;
    } steps[] = {
        {"2.5", "''2.5'' is not a valid integer value: the run reads no whole number in it, L is not stepped"},
        {"1e2", "''1e2'' is not a valid integer value: the run reads no whole number in it, L is not stepped"},
        {"99999999999", "''99999999999'' is not a valid integer value: a whole number beyond 32 bits (-2147483648 to "
                        "2147483647), L is not stepped"},
    };
    for (const Step& step : steps) {
        w.LabeledEditL->setText(step.text);
        QTest::keyClick(w.LabeledEditL, Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(w.LabeledEditL->text(), QString(step.text));
        QCOMPARE(said.last(), QString(step.why));
        QCOMPARE(w.LSteps->Said(), QString(step.why));
    }
    QCOMPARE(said.size(), 3);
    QCOMPARE(runs, 0);
    QCOMPARE(w.boxes, QStringList());
    // By default it is said at the box, in a tooltip.
    auto* box = new RecordingForm;
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->LabeledEditL->setText("2.5");
    QTest::keyClick(box->LabeledEditL, Qt::Key_Up);
    QTRY_COMPARE(QToolTip::text(), QString(steps[0].why));
    QToolTip::hideText();
    delete box;
}

QTEST_MAIN(ExplainTest)
#include "explained_test.moc"
