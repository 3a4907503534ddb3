// The game's own help window: the help document compiled into the program, opened at a topic.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/services.h"

class QCloseEvent;
class QTextBrowser;
class QUrl;

namespace poko {

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    // Help contexts: the board's menu item and the start screen's button.
    static constexpr int kBoardContext = 1000;
    static constexpr int kStartContext = 1001;

    // Without a path, the help document in the language of the windows.
    explicit HelpWindow(Services& services = Services::desktop(), QString documentPath = {},
                        QWidget* parent = nullptr);
    static QString languageDocument();

    // Shows the topic of a help context, loading the document on first use, and brings the
    // window to the front. An unknown context shows the top of the document. If the document
    // cannot be loaded, tells the player once and returns false; the window stays hidden.
    bool showTopic(int context);
    int context() const { return context_; }

  signals:
    // The window closed (Escape, Ctrl+W or the close box); it stays, to be shown again.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool loadDocument();
    void followLink(const QUrl& url);
    void scrollToTopic(const QString& anchor);

    Services& services_;
    QString documentPath_;
    QTextBrowser* browser_;
    bool loaded_ = false;
    int context_ = 0;
};

}  // namespace poko
