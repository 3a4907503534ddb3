<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>main</name>
    <message>
        <source>ぽこぽこどん太</source>
        <translation>Pokopoko Donta</translation>
    </message>
</context>
<context>
    <name>poko::HelpWindow</name>
    <message>
        <source>ぽこぽこどん太 ヘルプ</source>
        <translation>Pokopoko Donta Help</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>:/help/pokopoko.html</source>
        <extracomment>The help document written in the language of this translation.</extracomment>
        <translation>:/help/pokopoko_en.html</translation>
    </message>
    <message>
        <source>ヘルプの文書を開けませんでした。
%1</source>
        <translation>Cannot open the help document.
%1</translation>
    </message>
</context>
</TS>
