#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "usage: vardel-cli COMMAND [ARGUMENTS]\n";
    return app.arguments().size() > 1 ? 2 : 0;
}
