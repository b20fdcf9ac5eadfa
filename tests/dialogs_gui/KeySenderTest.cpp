#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "system/gui/KeySender.h"

namespace kv {
namespace {

struct DeliveryCase {
    const char* initial;
    const char* keys;
    const char* first;   // the box that has the focus at the start
    const char* second;  // the next one in the tab order
};

void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << '"' << c.keys << '"';
}

class KeySenderDelivery : public ::testing::TestWithParam<DeliveryCase> {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    // Queued events run in order, so once a later queued call has run they have all arrived.
    static void deliverQueued() {
        bool arrived = false;
        QMetaObject::invokeMethod(
            qApp, [&arrived] { arrived = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&arrived] { return arrived; }));
    }

    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_P(KeySenderDelivery, ReachesTheFocusedWidgetAfterTheHandler) {
    const DeliveryCase& c = GetParam();
    first->setText(QString::fromUtf8(c.initial));
    SendKeyString(QString::fromUtf8(c.keys));
    EXPECT_EQ(first->text().toStdString(), c.initial) << "delivered before the handler returned";
    deliverQueued();
    EXPECT_EQ(first->text().toStdString(), c.first);
    EXPECT_EQ(second->text().toStdString(), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeySenderDelivery,
    ::testing::Values(DeliveryCase{"", "Ab1!", "Ab1!", ""},
                      // The lone modifiers act on nothing that follows.
                      DeliveryCase{"", "+a", "a", ""}, DeliveryCase{"x", "^a%b", "xab", ""},
                      DeliveryCase{"abc", "{BS}", "ab", ""},
                      DeliveryCase{"abc", "{LEFT}{left}X", "aXbc", ""},
                      DeliveryCase{"abc", "{HOME}{DEL}", "bc", ""},
                      // Each key goes to the widget that has the focus when it arrives.
                      DeliveryCase{"", "a{TAB}b", "a", "b"},
                      // A character the layout has no key for arrives as text.
                      DeliveryCase{"", "Grüezi", "Grüezi", ""}));

}  // namespace
}  // namespace kv
