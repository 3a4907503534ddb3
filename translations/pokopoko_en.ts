<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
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
    <message>
        <source>ﾏｽ (%1, %2)</source>
        <translation>Cell (%1, %2)</translation>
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
        <source>ﾀﾏｺﾞ</source>
        <translation>egg</translation>
    </message>
    <message>
        <source>子ｶﾞﾒ</source>
        <translation>young</translation>
    </message>
    <message>
        <source>親ｶﾞﾒ</source>
        <translation>adult</translation>
    </message>
    <message>
        <source>%1の%2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>この姿で %1日</source>
        <translation>Days in this stage: %1</translation>
    </message>
    <message>
        <source>草 %1</source>
        <translation>Grass: %1</translation>
    </message>
    <message>
        <source>録画(&amp;R)...</source>
        <translation>&amp;Record...</translation>
    </message>
    <message>
        <source>合計 %1 匹</source>
        <translation>Total %1</translation>
    </message>
    <message>
        <source>%1 %2 匹</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 日目</source>
        <translation>Day %1</translation>
    </message>
    <message>
        <source>%1、%2、%3、%4、%5</source>
        <translation>%1, %2, %3, %4, %5</translation>
    </message>
    <message>
        <source>隕石</source>
        <translation>Meteor</translation>
    </message>
    <message>
        <source>タイムライン(&amp;T)</source>
        <translation>&amp;Timeline</translation>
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
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>poko::FaultWords</name>
    <message>
        <source>非数</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>無限大</source>
        <translation>infinity</translation>
    </message>
    <message>
        <source>マイナス無限大</source>
        <translation>minus infinity</translation>
    </message>
    <message>
        <source>ファイルかフォルダがありません</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>許可がありません</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>読み出し専用の場所です</source>
        <translation>the place is read-only</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>とちゅうの名前がフォルダではありません</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>読み書きのエラーです</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>システムのエラー %1</source>
        <translation>system error %1</translation>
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
        <source>ワールド</source>
        <translation>the world</translation>
    </message>
    <message>
        <source>マス (%1, %2)</source>
        <translation>cell (%1, %2)</translation>
    </message>
    <message>
        <source>マス (%1, %2) の成長タイマー</source>
        <translation>the stage timer in (%1, %2)</translation>
    </message>
    <message>
        <source>マス (%1, %2) の草</source>
        <translation>the grass in (%1, %2)</translation>
    </message>
    <message>
        <source>推移の記録 %1 の %2 列目</source>
        <translation>history series %1, column %2</translation>
    </message>
    <message>
        <source>%1 の攻撃性</source>
        <translation>%1 aggressiveness</translation>
    </message>
    <message>
        <source>%1 の集団性</source>
        <translation>%1 gregariousness</translation>
    </message>
    <message>
        <source>%1 の活動性</source>
        <translation>%1 activity</translation>
    </message>
    <message>
        <source>%1 の産卵率</source>
        <translation>%1 egg-laying rate</translation>
    </message>
    <message>
        <source>%1 の数</source>
        <translation>the %1 count</translation>
    </message>
    <message>
        <source>突然変異のスイッチ</source>
        <translation>the mutation switch</translation>
    </message>
    <message>
        <source>隕石のスイッチ</source>
        <translation>the meteor switch</translation>
    </message>
    <message>
        <source>経過日数</source>
        <translation>the day count</translation>
    </message>
    <message>
        <source>合計数</source>
        <translation>the population</translation>
    </message>
    <message>
        <source>食物料</source>
        <translation>the food</translation>
    </message>
    <message>
        <source>草の伸び</source>
        <translation>the grass growth</translation>
    </message>
    <message>
        <source>グラフの始まりの日</source>
        <translation>the graph&apos;s first day</translation>
    </message>
    <message>
        <source>その日の推移の列</source>
        <translation>the history column of the day</translation>
    </message>
    <message>
        <source>描いたグラフの列</source>
        <translation>the graph columns drawn</translation>
    </message>
    <message>
        <source>配置中の印</source>
        <translation>the placing flag</translation>
    </message>
    <message>
        <source>隕石の場面</source>
        <translation>the meteor frame</translation>
    </message>
    <message>
        <source>落下地点の列</source>
        <translation>the impact column</translation>
    </message>
    <message>
        <source>落下地点の行</source>
        <translation>the impact row</translation>
    </message>
    <message>
        <source>乱数の方式</source>
        <translation>the random mode</translation>
    </message>
    <message>
        <source>乱数の位置</source>
        <translation>the random stream position</translation>
    </message>
    <message>
        <source>フォルダで、ファイルではありません。</source>
        <translation>It is a folder, not a file.</translation>
    </message>
    <message>
        <source>ふつうのファイルではありません。</source>
        <translation>It is not a regular file.</translation>
    </message>
    <message>
        <source>開けません: %1。</source>
        <translation>Cannot open it: %1.</translation>
    </message>
    <message>
        <source>読めません: %1。</source>
        <translation>Cannot read it: %1.</translation>
    </message>
    <message>
        <source>作れません: %1。</source>
        <translation>Cannot create it: %1.</translation>
    </message>
    <message>
        <source>書き込めません: %1。</source>
        <translation>Cannot write it: %1.</translation>
    </message>
    <message>
        <source>置きかえるファイルと同じ許可を付けられません: %1。</source>
        <translation>Cannot give it the permissions of the file it replaces: %1.</translation>
    </message>
    <message>
        <source>%1 バイトあり、保存したワールドにしては大きすぎます。</source>
        <translation>It has %1 bytes, more than any saved world.</translation>
    </message>
    <message>
        <source>空のファイルで、保存したワールドではありません。</source>
        <translation>The file is empty, not a saved world.</translation>
    </message>
    <message>
        <source>保存したワールドのファイルではありません。</source>
        <translation>It is not a saved world.</translation>
    </message>
    <message>
        <source>ファイルがとちゅうで切れています（%2 バイトのうち %1 バイト）。</source>
        <translation>The file is cut short: %1 of %2 bytes.</translation>
    </message>
    <message>
        <source>新しい版で保存されています（形式 %1。この版が読めるのは形式 %2 まで）。</source>
        <translation>It was saved by a newer version, in format %1; this version reads format %2.</translation>
    </message>
    <message>
        <source>知らない形式 %1 です。</source>
        <translation>Unknown format %1.</translation>
    </message>
    <message>
        <source>ワールドの終わりのあとに %1 バイト余分にあります。</source>
        <translation>Bytes left over after the end of the world: %1.</translation>
    </message>
    <message>
        <source>チェックサムが合いません。ファイルがこわれています。</source>
        <translation>The checksum does not match: the file is damaged.</translation>
    </message>
    <message>
        <source>%1 が %2 で、%3〜%4 の範囲の外です。</source>
        <translation>Out of range: %1 is %2, not %3 to %4.</translation>
    </message>
    <message>
        <source>%1 が %2 で、%3 の倍数ではありません。</source>
        <translation>Not a multiple: %1 is %2, not a multiple of %3.</translation>
    </message>
    <message>
        <source>%1 が %2 で、整数ではありません。</source>
        <translation>Not a whole number: %1 is %2.</translation>
    </message>
    <message>
        <source>ワールドが決まりに合いません: %1 が %2 ですが、草原では %3 です。</source>
        <translation>The world breaks its rules: %1 is %2, but the field has %3.</translation>
    </message>
    <message>
        <source>ワールドが決まりに合いません: %1 が %2 ですが、草原では %3〜%4 です。</source>
        <translation>The world breaks its rules: %1 is %2, but the field allows %3 to %4.</translation>
    </message>
    <message>
        <source>配置中に保存されたはずが、%1 日目になっています。</source>
        <translation>Saved during placement, but on day %1.</translation>
    </message>
    <message>
        <source>配置中に保存されたはずが、隕石の落下中になっています。</source>
        <translation>Saved during placement, but inside a meteor strike.</translation>
    </message>
    <message>
        <source>隕石の落下がないのに、落下地点があります。</source>
        <translation>An impact square is given without a meteor strike.</translation>
    </message>
    <message>
        <source>ワールドが決まりに合いません: %1 に、ありえない値 %2 があります。</source>
        <translation>The world breaks its rules: %1 holds %2, which is no cell of the world.</translation>
    </message>
    <message>
        <source>ワールドが決まりに合いません: %1 に処理済みの印が残っています。</source>
        <translation>The world breaks its rules: the done mark is left in %1.</translation>
    </message>
    <message>
        <source>ワールドが決まりに合いません。</source>
        <translation>The world breaks its rules.</translation>
    </message>
</context>
<context>
    <name>poko::FieldRecording</name>
    <message>
        <source>%1日目から.gif</source>
        <translation>from day %1.gif</translation>
    </message>
    <message>
        <source>「%1」に録画できません。
%2</source>
        <translation>Cannot record to &quot;%1&quot;.
%2</translation>
    </message>
    <message>
        <source>「%1」への録画を続けられませんでした。ファイルは残していません。
%2</source>
        <translation>Recording to &quot;%1&quot; could not go on; no file was kept.
%2</translation>
    </message>
    <message>
        <source>録画のあいだに1日も進まなかったので、「%1」は作っていません。</source>
        <translation>No day passed while recording, so &quot;%1&quot; was not made.</translation>
    </message>
    <message>
        <source>「%1」は録画しましたが、ディスクに書き込めたか確かめられません。
%2</source>
        <translation>&quot;%1&quot; was recorded, but it cannot be told whether it reached the disk.
%2</translation>
    </message>
</context>
<context>
    <name>poko::Game</name>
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
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1、%2、%3、%4、%5</source>
        <translation>%1, %2, %3, %4, %5</translation>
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
    <message>
        <source>録画</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>アニメーションGIF (*.gif)</source>
        <translation>Animated GIF (*.gif)</translation>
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
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
</context>
<context>
    <name>poko::Spoken</name>
    <message>
        <source>フィールド</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>スタートしました</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>一時停止しました</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>隕石が落ちてきます</source>
        <translation>A meteor is falling</translation>
    </message>
    <message>
        <source>%1 が絶滅しました</source>
        <translation>%1 died out</translation>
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
    <name>poko::TimelineWindow</name>
    <message>
        <source>タイムライン</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>ここから続ける</source>
        <translation>Play on from here</translation>
    </message>
    <message>
        <source>亀の生活が始まると、過ぎた日をふり返れます。</source>
        <translation>Once the turtles&apos; life has begun, you can look back on the days gone by.</translation>
    </message>
    <message>
        <source>%1 日目</source>
        <translation>Day %1</translation>
    </message>
    <message>
        <source>%1 日目まで</source>
        <translation>to day %1</translation>
    </message>
    <message>
        <source>%1 日目（%2 日目まで）</source>
        <translation>Day %1 (to day %2)</translation>
    </message>
    <message>
        <source>時間を止めると、過ぎた日に戻れます。</source>
        <translation>Stop time to go back to a day gone by.</translation>
    </message>
    <message>
        <source>Startで この日から続けます。この日より後の日は なくなります。</source>
        <translation>Start plays on from this day. The days after it will be dropped.</translation>
    </message>
    <message>
        <source>つまみを動かして、過ぎた日に戻れます。</source>
        <translation>Move the slider to go back to a day gone by.</translation>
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
