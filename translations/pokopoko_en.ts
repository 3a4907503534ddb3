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
    <name>poko::AboutWindow</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ぽこぽこどん太    Version %1</source>
        <translation>Pokopoko Donta    Version %1</translation>
    </message>
    <message>
        <source>© 2026 ぽこぽこ工房</source>
        <translation>© 2026 Pokopoko Studio</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>poko::BoardLayout</name>
    <message>
        <source>再配置</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>カメの数</source>
        <translation>Turtles</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>匹</source>
        <translation> </translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>経過日数</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>日</source>
        <translation> </translation>
    </message>
    <message>
        <source>経過</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>ぽこぽこどん太</source>
        <translation>Pokopoko Donta</translation>
    </message>
    <message>
        <source>ぽこぽこどん太  mini</source>
        <translation>Pokopoko Donta  mini</translation>
    </message>
</context>
<context>
    <name>poko::BoardWindow</name>
    <message>
        <source>再配置</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>始めから(&amp;N)</source>
        <translation>&amp;New Game</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>推移グラフ(&amp;G)</source>
        <translation>Trend &amp;Graph</translation>
    </message>
    <message>
        <source>表示ｻｲｽﾞ(&amp;S)</source>
        <translation>Display &amp;Size</translation>
    </message>
    <message>
        <source>標準(&amp;A)</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>縮小(&amp;R)</source>
        <translation>&amp;Mini</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>条件設定(&amp;C)</source>
        <translation>&amp;Conditions</translation>
    </message>
    <message>
        <source>速度(&amp;S)</source>
        <translation>&amp;Speed</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ｹﾞｰﾑの紹介(&amp;G)</source>
        <translation>&amp;Game Guide</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>上の３種の亀の中から1つをｸﾘｯｸして亀の種類を選び、合計  %1匹を 配置してください。</source>
        <translation>Choose a kind above, then click the field to place %1 turtles.</translation>
    </message>
    <message>
        <source> 亀の配置が 完了しま した。
 Startボタンをクリックすると、亀の生活が始まります。</source>
        <translation> All turtles are placed.
 Click Start and their life begins.</translation>
    </message>
    <message>
        <source> ぽこぽこワールド へ  ようこそ！
 ゆっくりして 行って
 ください。</source>
        <translation> Welcome to Pokopoko World!
 Sit back and enjoy
 your stay.</translation>
    </message>
    <message>
        <source>時間が止まっています。</source>
        <translation>Time is standing still.</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存(&amp;S)...</source>
        <translation>&amp;Save...</translation>
    </message>
</context>
<context>
    <name>poko::ConditionWindow</name>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>攻撃性</source>
        <translation>Aggression</translation>
    </message>
    <message>
        <source>集団性</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>活動性</source>
        <translation>Activity</translation>
    </message>
    <message>
        <source>産卵率</source>
        <translation>Egg rate</translation>
    </message>
    <message>
        <source>ぽこぽこどん太</source>
        <translation>Pokopoko Donta</translation>
    </message>
    <message>
        <source>設定条件変更</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>初期設定</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>カメの突然変異</source>
        <translation>Mutation</translation>
    </message>
    <message>
        <source>隕石の落下</source>
        <translation>Meteor strikes</translation>
    </message>
    <message>
        <source>設定変更</source>
        <translation>Change Settings</translation>
    </message>
    <message>
        <source>初期設定に戻しますか。</source>
        <translation>Go back to the default settings?</translation>
    </message>
</context>
<context>
    <name>poko::Game</name>
    <message>
        <source>「%1」は隕石の落下中に保存されたため、開けません。
pokosim --load で続けられます。</source>
        <translation>&quot;%1&quot; was saved during a meteor strike and cannot be opened here.
pokosim --load can continue it.</translation>
    </message>
    <message>
        <source>ぽこぽこどん太</source>
        <translation>Pokopoko Donta</translation>
    </message>
</context>
<context>
    <name>poko::GraphWindow</name>
    <message>
        <source>Gragh</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>ぽこぽこ推移グラフ</source>
        <translation>Pokopoko Trends</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>食物料</source>
        <translation>Food</translation>
    </message>
    <message>
        <source>合計数</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>経過日数</source>
        <translation>Elapsed days</translation>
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
<context>
    <name>poko::Language</name>
    <message>
        <source>Qt の日本語訳 qtbase_ja.qm が %1 にありません。</source>
        <translation>Qt&apos;s Japanese translation qtbase_ja.qm is not in %1.</translation>
    </message>
</context>
<context>
    <name>poko::PlatformWorldFileDialogs</name>
    <message>
        <source>ぽこぽこワールド (*.poko)</source>
        <translation>Pokopoko worlds (*.poko)</translation>
    </message>
    <message>
        <source>ワールドを開く</source>
        <translation>Open a World</translation>
    </message>
    <message>
        <source>ワールドを保存</source>
        <translation>Save the World</translation>
    </message>
</context>
<context>
    <name>poko::SpeedWindow</name>
    <message>
        <source>速度の指定</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>１～１０ の速度の                           指定をしてください。</source>
        <translation>Choose a speed
from 1 to 10.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>早い</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>遅い</source>
        <translation>Slow</translation>
    </message>
</context>
<context>
    <name>poko::StartWindow</name>
    <message>
        <source>ぽこぽこどん太</source>
        <translation>Pokopoko Donta</translation>
    </message>
    <message>
        <source>ｹﾞｰﾑ紹介</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>poko::WorldFiles</name>
    <message>
        <source>「%1」に保存できませんでした。
%2</source>
        <translation>Cannot save to &quot;%1&quot;.
%2</translation>
    </message>
    <message>
        <source>「%1」を開けませんでした。
%2</source>
        <translation>Cannot open &quot;%1&quot;.
%2</translation>
    </message>
    <message>
        <source>%1日目.poko</source>
        <translation>day-%1.poko</translation>
    </message>
</context>
</TS>
