#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Zantrel");
    window.resize(800, 494);
    window.show();
    return application.exec();
}
