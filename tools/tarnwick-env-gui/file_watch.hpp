// What the window watches on disk: the data directory with every file in it,
// and a set of further paths (the start-up files), each change told once
// things settle, since a change writes several files in a row.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QFileSystemWatcher;
class QTimer;

class file_watch : public QObject {
    Q_OBJECT
public:
    explicit file_watch(QObject *parent = nullptr);

    // The directory and each file in it, now and after every change (a file
    // written in place only tells its own watch, which a replaced file
    // loses).
    void watch_directory(const QString &dir);
    // Replaces the further paths watched.  A path not there yet is watched
    // through the nearest directory above it that is; each is watched anew,
    // since a file replaced by a rename keeps its name here but not its
    // watch.
    void watch_paths(const std::vector<QString> &paths);

signals:
    // 200 ms after the last change seen.
    void settled();

private:
    void watch_directory_files();

    QFileSystemWatcher *watcher_;
    QTimer *settle_;
    QString dir_;
    std::vector<QString> paths_;
};
