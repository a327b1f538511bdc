// The window's watch of its files on disk.
#include "file_watch.hpp"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

// Turns bursts of file and directory notices into one settled() signal. Each notice restarts the
// single-shot timer: notices at 0, 50 and 150 ms are told once, at about 350 ms. Files that
// appeared meanwhile get their watch before the signal goes out. The directory and the further
// paths share one watcher.
file_watch::file_watch(QObject *parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(200);
    const auto start = static_cast<void (QTimer::*)()>(&QTimer::start);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, start);
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, start);
    connect(settle_, &QTimer::timeout, this, [this] {
        watch_directory_files();
        emit settled();
    });
}

void file_watch::watch_directory(const QString &dir) {
    dir_ = dir;
    watcher_->addPath(dir);
    watch_directory_files();
}

void file_watch::watch_directory_files() {
    if (dir_.isEmpty()) return;
    const QDir dir(dir_);
    const QStringList files = watcher_->files();
    const QSet<QString> watched(files.begin(), files.end());
    for (const QString &name : dir.entryList(QDir::Files))
        if (!watched.contains(dir.filePath(name))) watcher_->addPath(dir.filePath(name));
}

void file_watch::watch_paths(const std::vector<QString> &paths) {
    std::vector<QString> next;
    QSet<QString> seen;
    // A missing path climbs to its nearest existing parent; the length test ends the climb at the
    // root.
    for (QString path : paths) {
        while (!QFileInfo::exists(path) && path.size() > 1) path = QFileInfo(path).path();
        // Two missing files may climb to the same directory, which is then listed once.
        if (!seen.contains(path)) {
            seen.insert(path);
            next.push_back(path);
        }
    }
    // The data directory's own watches stay whatever the further paths are.
    for (const QString &old : paths_)
        if (old != dir_ && QFileInfo(old).path() != dir_) watcher_->removePath(old);
    // Added after the removals, so that a kept name is attached to the file now there.
    for (const QString &path : next) watcher_->addPath(path);
    paths_ = std::move(next);
}
