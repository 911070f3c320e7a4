// Prints the MIME type this process's QMimeDatabase names for a file name (argument 1), matched by name
// only. The association tests run it as a child so that it reads the user's MIME folders afresh.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTextStream(stdout) << QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[1]), QMimeDatabase::MatchExtension).name()
                        << '\n';
    return 0;
}
