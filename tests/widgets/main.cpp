// Runs every test class of the widgets on one QApplication.
#include "test_suites.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    failures += RunFloatEditTests(argc, argv);
    failures += RunSteppingTests(argc, argv);
    failures += RunSpinButtonTests(argc, argv);
    failures += RunSpinEditTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
