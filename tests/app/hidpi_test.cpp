// The picture on a screen of two device pixels to a pixel (QT_SCALE_FACTOR=2, set before the application starts).
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "picture/bitmap.h"
#include "tests/app/recording_form.h"
#include "tests/support/temp_dir.h"

using namespace zorvanta;
using zorvanta::testing::RecordingForm;
using zorvanta::testing::TempDir;

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void thePictureIsDrawnAtDevicePixels();
};

// Issue 40, fault 13: at a device pixel ratio of 2 the picture was drawn at the logical size and shown doubled,
// every line two device pixels wide and every run of black two pixels aligned.
void HiDpiTest::thePictureIsDrawnAtDevicePixels()
{
    TempDir dir;
    const std::filesystem::path house = std::filesystem::path(ZORVANTA_SOURCE_DIR) / "examples" / "house";
    for (const char* name : {"Axyz.txt", "Cmd.txt"}) std::filesystem::copy_file(house / name, dir.path() / name);
    RecordingForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.Image1->devicePixelRatioF(), 2.0);
    QTest::mouseClick(w.Pusk, Qt::LeftButton);
    // The bitmap (and so OtvetBMP) is at the control's size.
    QCOMPARE(w.Image1->Picture().get()->width(), w.Image1->width());
    const QImage shown = w.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.width(), 2 * w.Image1->width());
    // Some run of black pixels along a row starts at an odd column or has an odd length: not a doubled bitmap.
    int odd = 0;
    int black = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width();) {
            if ((shown.pixel(x, y) & 0xFFFFFF) != 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < shown.width() && (shown.pixel(x, y) & 0xFFFFFF) == 0) ++x;
            ++black;
            odd += (start % 2 == 1) || ((x - start) % 2 == 1);
        }
    }
    QVERIFY(black > 100);
    QVERIFY2(odd > black / 4, qPrintable(QString("%1 of %2 runs").arg(odd).arg(black)));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
