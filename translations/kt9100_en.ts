<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>BatchWrite</name>
    <message>
        <source>已是最后一个了</source>
        <translation>This is already the last one.</translation>
    </message>
    <message>
        <source>请按正确的格式，先导入正确的传感器序列号</source>
        <translation>First import valid sensor serial numbers in the right format.</translation>
    </message>
    <message>
        <source>操作结束</source>
        <translation>Operation finished.</translation>
    </message>
</context>
<context>
    <name>BoxRules</name>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>“%1”中的输入框</source>
        <translation>The box in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>输入框</source>
        <translation>The box</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是数字，命令未发送。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number; the command was not sent.</translation>
    </message>
    <message>
        <source>%1的值“%2”不在 0 到 255 之间，命令未发送。</source>
        <translation>%1 holds &quot;%2&quot;, which is not between 0 and 255; the command was not sent.</translation>
    </message>
</context>
<context>
    <name>DataPage</name>
    <message>
        <source>MODBUS设置</source>
        <translation>MODBUS settings</translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>超始地址</source>
        <translation>Start addr.</translation>
    </message>
    <message>
        <source>功 能 码</source>
        <translation>Function code</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation>Data length</translation>
    </message>
    <message>
        <source>按线路速度</source>
        <translation>Line speed</translation>
    </message>
    <message>
        <source>运行状态指示</source>
        <translation>Run status</translation>
    </message>
    <message>
        <source>温度组%1</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>单通道操作</source>
        <translation>Single channel</translation>
    </message>
    <message>
        <source>定时时长(ms)</source>
        <translation>Interval (ms)</translation>
    </message>
    <message>
        <source>单次</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>记录数据</source>
        <translation>Log data</translation>
    </message>
    <message>
        <source>趋势图</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>模块总览</source>
        <translation>Modules</translation>
    </message>
    <message>
        <source>10通道操作</source>
        <translation>10 channels</translation>
    </message>
    <message>
        <source>循 坏</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>巡检全部模块</source>
        <translation>Poll all</translation>
    </message>
    <message>
        <source>每一轮依次读取总线上的全部模块</source>
        <translation>Each pass reads every module of the bus in turn</translation>
    </message>
    <message>
        <source>数值表格显示的模块地址</source>
        <translation>The address of the module the grid shows</translation>
    </message>
    <message>
        <source>“定时时长(ms)”（单通道操作）</source>
        <translation>&quot;Interval (ms)&quot; (Single channel)</translation>
    </message>
    <message>
        <source>“定时时长(ms)”（10通道操作）</source>
        <translation>&quot;Interval (ms)&quot; (10 channels)</translation>
    </message>
    <message>
        <source>单通道“循环”的请求数加一：按“循环”后为 1，此后每个请求发出前加 1（超过 65535 时从 0 重新开始）</source>
        <translation>The single-channel cycle&apos;s requests plus one: 1 after &quot;Cycle&quot;, then one more before each request (after 65535 it starts again from 0)</translation>
    </message>
</context>
<context>
    <name>DevicePanels</name>
    <message>
        <source>设备ID修改操作(子功能号0x0B )</source>
        <translation>Device address (sub-function 0x0B)</translation>
    </message>
    <message>
        <source>当前地址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>读取地址</source>
        <translation>Read addr.</translation>
    </message>
    <message>
        <source>设备地址的值范围为1-249,250为通配地址</source>
        <translation>Addresses 1 to 249; 250 is the wildcard address.</translation>
    </message>
    <message>
        <source>地址不允许为00,若为00，下位机不响应</source>
        <translation>Address 00 is not allowed: no module answers it.</translation>
    </message>
    <message>
        <source>以下仅限于无拔码开关的设备进行地址修改操作</source>
        <translation>Only for devices without DIP switches:</translation>
    </message>
    <message>
        <source>搜索模块</source>
        <translation>Scan bus</translation>
    </message>
    <message>
        <source>显示地址/波特率修改</source>
        <translation>Address/baud change</translation>
    </message>
    <message>
        <source>将地址      改为</source>
        <extracomment>The old and the new address box stand in the label&apos;s gaps (two spaces or more): the tool lays the pieces out around the boxes. The text before the first gap should end by 40 pixels, the one after it by 104.</extracomment>
        <translation>From&#x2003;&#x2003;&#x2003;&#x2003;&#x2002;to</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>原地址（“将地址”后）</source>
        <translation>the old address (after &quot;From&quot;)</translation>
    </message>
    <message>
        <source>新地址（“改为”后）</source>
        <translation>the new address (after &quot;to&quot;)</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>当前波特率：       更改为</source>
        <extracomment>The current and the new code box stand in the label&apos;s gaps (two spaces or more): the tool lays the pieces out around the boxes. The text before the first gap should end by 72 pixels, the one after it by 160.</extracomment>
        <translation>Baud code:&#x2003;&#x2003;&#x2003;&#x2003;&#x2003;to</translation>
    </message>
    <message>
        <source>值对应波特率 1-4800 2-9600 3-19200 4-19200 </source>
        <translation>Codes: 1-4800 2-9600 3-19200 4-19200</translation>
    </message>
    <message>
        <source>“当前波特率”</source>
        <translation>&quot;Baud code&quot;</translation>
    </message>
    <message>
        <source>新波特率（“更改为”后）</source>
        <translation>the new baud code (after &quot;to&quot;)</translation>
    </message>
</context>
<context>
    <name>DeviceSettings</name>
    <message>
        <source>%1（%2 bps）</source>
        <translation>%1 (%2 bps)</translation>
    </message>
    <message>
        <source>%1（不对应已知的波特率）</source>
        <translation>%1 (no known baud rate)</translation>
    </message>
    <message>
        <source>将模块地址 %1 改为 %2？
修改后该模块只在新地址 %2 上应答，不再回应地址 %1；请确认线路上没有别的模块已在用地址 %2。</source>
        <translation>Change the module address from %1 to %2?
Afterwards the module answers only at the new address %2, no longer at %1. Make sure that no other module on the line already uses address %2.</translation>
    </message>
    <message>
        <source>注意：地址 %1 不在 1-249 之内。</source>
        <translation>Note: address %1 is not within 1-249.</translation>
    </message>
    <message>
        <source>将模块的波特率代码由 %1改为 %2？
该命令发往通配地址 250，线路上的模块都会照此修改；此后本工具也必须改用 %3 bps 才能与它们通信。</source>
        <translation>Change the module&apos;s baud code from %1 to %2?
The command goes to the wildcard address 250, so every module on the line takes it; afterwards this tool, too, must use %3 bps to talk to them.</translation>
    </message>
    <message>
        <source>将模块的波特率代码由 %1改为 %2？
该命令发往通配地址 250，线路上的模块都会照此修改；此后本工具也必须改用模块所用的速率才能与它们通信。</source>
        <translation>Change the module&apos;s baud code from %1 to %2?
The command goes to the wildcard address 250, so every module on the line takes it; afterwards this tool, too, must use the modules&apos; rate to talk to them.</translation>
    </message>
    <message>
        <source>模块没有应答</source>
        <translation>the module did not answer</translation>
    </message>
    <message>
        <source>没有收到完整的应答</source>
        <translation>no complete reply came</translation>
    </message>
    <message>
        <source>模块以异常应答拒绝了它</source>
        <translation>the module refused it with an exception reply</translation>
    </message>
    <message>
        <source>应答有误</source>
        <translation>the reply is faulty</translation>
    </message>
    <message>
        <source>收到的只是所发请求本身，可能是线路回显</source>
        <translation>only the request itself came back, possibly a line echo</translation>
    </message>
    <message>
        <source>应答所示为 %1，不是所要的 %2</source>
        <translation>the reply shows %1, not %2 as asked</translation>
    </message>
    <message>
        <source>应答不是对该设置的确认</source>
        <translation>the reply does not confirm this setting</translation>
    </message>
    <message>
        <source>地址修改未得到模块确认：%1。本工具未作改动。模块若已改用地址 %2，可用“读取地址”查看。</source>
        <translation>The module did not confirm the address change: %1. The tool changed nothing. If the module now uses address %2, &quot;Read address&quot; shows it.</translation>
    </message>
    <message>
        <source>地址修改未得到模块确认：%1。本工具未作改动。</source>
        <translation>The module did not confirm the address change: %1. The tool changed nothing.</translation>
    </message>
    <message>
        <source>波特率修改未得到模块确认：%1。本工具未作改动。模块若已改用 %2 bps，可用“搜索模块”在该速率下找到它。</source>
        <translation>The module did not confirm the baud rate change: %1. The tool changed nothing. If the module now uses %2 bps, &quot;Scan bus&quot; finds it at that rate.</translation>
    </message>
    <message>
        <source>波特率修改未得到模块确认：%1。本工具未作改动。</source>
        <translation>The module did not confirm the baud rate change: %1. The tool changed nothing.</translation>
    </message>
    <message>
        <source>模块已确认：地址 %1 已改为 %2。
要让本工具跟随吗？各页的设备地址框（含“默认操作设备地址”）都改为 %2，此后的请求发往地址 %2；按模块设置的“保存设置”后下次启动也用它。</source>
        <translation>The module confirmed: address %1 is now %2.
Shall this tool follow? The device address boxes of every page (including &quot;Default device address&quot;) change to %2, and requests go to address %2 from now on; after &quot;Save settings&quot; of the module settings the next start uses it too.</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>模块已确认波特率代码 %1，但它不对应已知的波特率，本工具无法跟随。</source>
        <translation>The module confirmed baud code %1, but the code stands for no known baud rate; this tool cannot follow.</translation>
    </message>
    <message>
        <source>模块已确认波特率代码 %1，本工具已按此速率通信。</source>
        <translation>The module confirmed baud code %1; this tool already talks at that rate.</translation>
    </message>
    <message>
        <source>模块已确认：波特率代码已改为 %1，模块此后只以 %2 bps 通信。
要让本工具跟随吗？波特率改为 %2，端口按 %2 bps 重新打开；按串口设置的“保存设置”后下次启动也用它。</source>
        <translation>The module confirmed: the baud code is now %1, and the module talks only at %2 bps from now on.
Shall this tool follow? The baud rate changes to %2 and the port is reopened at %2 bps; after &quot;Save settings&quot; of the serial port the next start uses it too.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>KT9100多通道温度采集模块工具软件</source>
        <translation>KT9100 Multi-channel Temperature Acquisition Module Tool</translation>
    </message>
</context>
<context>
    <name>ImportFile</name>
    <message>
        <source>文件无法打开。</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>文件第一项（序列号个数）为空。</source>
        <translation>The first item of the file (the number of serial numbers) is empty.</translation>
    </message>
    <message>
        <source>文件第一项（序列号个数）“%1”不是 -32768 到 32767 之间的整数。</source>
        <translation>The first item of the file (the number of serial numbers) &quot;%1&quot; is not a whole number from -32768 to 32767.</translation>
    </message>
    <message>
        <source>文件声明了 %1 个序列号，最多只能导入 %2 个。</source>
        <translation>The file declares %1 serial numbers; at most %2 can be imported.</translation>
    </message>
    <message>
        <source>文件声明了 %1 个序列号，只找到 %2 个。</source>
        <translation>The file declares %1 serial numbers; only %2 were found.</translation>
    </message>
    <message>
        <source>第 %1 个序列号“%2”不足 7 段。</source>
        <translation>Serial number %1 &quot;%2&quot; has fewer than 7 parts.</translation>
    </message>
    <message>
        <source>还没有导入第 1 个序列号，字节框无法填写。</source>
        <translation>No serial number 1 has been imported yet; the byte boxes cannot be filled.</translation>
    </message>
    <message>
        <source>第 1 个序列号“%1”不足 8 段，第 %2 个字节框无内容。</source>
        <translation>Serial number 1 &quot;%1&quot; has fewer than 8 parts; byte box %2 gets nothing.</translation>
    </message>
    <message>
        <source>输入的文件数据格式有误！请检查</source>
        <translation>The data format of the file is wrong! Please check it.</translation>
    </message>
</context>
<context>
    <name>Measurement</name>
    <message>
        <source>%1的内容“%2”不是 1 到 65535 之间的整数（毫秒），循环未启动。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a whole number from 1 to 65535 (milliseconds); the cycle was not started.</translation>
    </message>
    <message>
        <source>%1#模块对通道 %2 的请求没有任何应答，本轮不再询问它的其余 %3 个通道。</source>
        <translation>Module %1 gave no byte to the request of channel %2: its other %3 channels are not asked in this pass.</translation>
    </message>
    <message>
        <source>%1#模块对通道 %2 的请求没有任何应答。</source>
        <translation>Module %1 gave no byte to the request of channel %2.</translation>
    </message>
    <message>
        <source>断开前运行的全通道循环读数已恢复。</source>
        <translation>The all-channel cycle that ran before the loss runs again.</translation>
    </message>
    <message>
        <source>断开前运行的单通道循环读数已恢复。</source>
        <translation>The single-channel cycle that ran before the loss runs again.</translation>
    </message>
</context>
<context>
    <name>ModuleList</name>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>模块列表：搜索所得，%1 个（%2 bps）</source>
        <translation>Module list: %1 found by the scan (%2 bps)</translation>
    </message>
    <message>
        <source>模块列表：模块设置所给，地址 %1 起 %2 个</source>
        <translation>Module list: from the module settings, %2 from address %1 on</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是数字，巡检全部模块未开始。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number; polling all modules has not started.</translation>
    </message>
    <message>
        <source>“模块总数”为 %1：巡检全部模块至少要有 1 个模块。请在“仪器设置”页修改“模块总数”，或先搜索模块。</source>
        <translation>&quot;Module count&quot; is %1: polling all modules needs at least 1 module. Change &quot;Module count&quot; on page &quot;Instrument settings&quot;, or scan for modules first.</translation>
    </message>
    <message>
        <source>“设备地址”%1 起的 %2 个模块超出地址 1 到 247。请在“仪器设置”页修改“设备地址”或“模块总数”，或先搜索模块。</source>
        <translation>%2 modules from &quot;Address&quot; %1 on go beyond the addresses 1 to 247. Change &quot;Address&quot; or &quot;Module count&quot; on page &quot;Instrument settings&quot;, or scan for modules first.</translation>
    </message>
</context>
<context>
    <name>ModulesTable</name>
    <message>
        <source>地址</source>
        <translation>Addr.</translation>
    </message>
    <message>
        <source>最后完整应答</source>
        <translation>Last whole reply</translation>
    </message>
    <message>
        <source>应答用时(ms)</source>
        <translation>Reply (ms)</translation>
    </message>
    <message>
        <source>应答通道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>读到传感器</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>未接线/未识别</source>
        <translation>No wire/no ID</translation>
    </message>
    <message>
        <source>最低(°C)</source>
        <translation>Min °C</translation>
    </message>
    <message>
        <source>最高(°C)</source>
        <translation>Max °C</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>CRC 错误</source>
        <translation>CRC err.</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>Except.</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No reply</translation>
    </message>
    <message>
        <source>模块的地址</source>
        <translation>The module&apos;s address</translation>
    </message>
    <message>
        <source>模块最后一次完整应答的时间</source>
        <translation>When the module last sent a whole reply</translation>
    </message>
    <message>
        <source>那次应答的用时：从请求写出到应答收全</source>
        <translation>How long that reply took: from the request written to the reply complete</translation>
    </message>
    <message>
        <source>本轮巡检中已应答的通道数（巡检进行中为到目前为止的）</source>
        <translation>Channels that answered in the latest walk (while a walk runs, those so far)</translation>
    </message>
    <message>
        <source>这些通道的应答中的传感器数</source>
        <translation>Sensors in the replies of those channels</translation>
    </message>
    <message>
        <source>这些传感器中未接线的个数 / 未识别的个数</source>
        <translation>Of those sensors, how many are not wired / not identified</translation>
    </message>
    <message>
        <source>各通道最近读数中的最低温度</source>
        <translation>The lowest temperature of every channel&apos;s latest readings</translation>
    </message>
    <message>
        <source>各通道最近读数中的最高温度</source>
        <translation>The highest temperature of every channel&apos;s latest readings</translation>
    </message>
    <message>
        <source>启动以来未按时应答的请求数</source>
        <translation>Requests not answered in time since start</translation>
    </message>
    <message>
        <source>启动以来 CRC 错误的应答数</source>
        <translation>Replies with a CRC error since start</translation>
    </message>
    <message>
        <source>启动以来的异常应答数</source>
        <translation>Exception replies since start</translation>
    </message>
</context>
<context>
    <name>ModulesWindow</name>
    <message>
        <source>模块总览</source>
        <translation>Modules overview</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>模块总览无法保存到 %1：%2</source>
        <translation>Cannot save the modules overview to %1: %2</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>模块总览已保存到 %1</source>
        <translation>Modules overview saved to %1</translation>
    </message>
</context>
<context>
    <name>PortNames</name>
    <message>
        <source>%1（由环境变量 KT9100_COM%2 指定）</source>
        <translation>%1 (set by the environment variable KT9100_COM%2)</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>The device does not exist</translation>
    </message>
    <message>
        <source>描述：%1</source>
        <translation>Description: %1</translation>
    </message>
    <message>
        <source>制造商：%1</source>
        <translation>Manufacturer: %1</translation>
    </message>
    <message>
        <source>序列号：%1</source>
        <translation>Serial number: %1</translation>
    </message>
    <message>
        <source>USB 适配器：%1</source>
        <translation>USB adapter: %1</translation>
    </message>
</context>
<context>
    <name>Readings</name>
    <message>
        <source>未接线</source>
        <translation>No wire</translation>
    </message>
    <message>
        <source>未识别</source>
        <translation>No ID</translation>
    </message>
</context>
<context>
    <name>ReadingsKeeping</name>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
</context>
<context>
    <name>ReadingsLog</name>
    <message>
        <source>无法写入读数记录 %1：%2</source>
        <translation>Cannot write the readings log %1: %2</translation>
    </message>
    <message>
        <source>读数没有时间</source>
        <translation>the reading has no time</translation>
    </message>
    <message>
        <source>读数记录已停止：文件夹 %1 所在磁盘仅剩 %2 MB 可用空间（不足 %3 MB）。</source>
        <translation>The readings log has stopped: the disk of folder %1 has only %2 MB free (less than %3 MB).</translation>
    </message>
</context>
<context>
    <name>ReplyCheck</name>
    <message>
        <source>非法功能</source>
        <translation>Illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>Illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>Illegal data value</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>Slave device failure</translation>
    </message>
    <message>
        <source>已确认，正在处理</source>
        <translation>Acknowledged, processing</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>Slave device busy</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>Memory parity error</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>Gateway path unavailable</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>Gateway target device failed to respond</translation>
    </message>
    <message>
        <source>未知异常码</source>
        <translation>Unknown exception code</translation>
    </message>
    <message>
        <source>不是本请求的应答（站号或功能码不符），未采用</source>
        <translation>Not a reply to this request (station or function differs), not used</translation>
    </message>
    <message>
        <source>异常应答 %1：%2，未采用</source>
        <translation>Exception reply %1: %2, not used</translation>
    </message>
    <message>
        <source>CRC 校验错误，未采用</source>
        <translation>CRC error, not used</translation>
    </message>
    <message>
        <source>应答不完整：收到 %1 字节，应为 %2 字节，未采用</source>
        <translation>Incomplete reply: %1 bytes received, %2 expected, not used</translation>
    </message>
</context>
<context>
    <name>RequestEngine</name>
    <message>
        <source>应答之后又来的字节</source>
        <translation>Bytes after the reply</translation>
    </message>
    <message>
        <source>收到的开头是所发请求本身：线路回显？可勾选“RS-485 回显”</source>
        <translation>What came begins with the request itself: a line echo? Tick &quot;RS-485 echo&quot;</translation>
    </message>
    <message>
        <source>端口未接受全部字节</source>
        <translation>the port did not take all bytes</translation>
    </message>
    <message>
        <source>开头不是所发请求：线路似乎不回显，已按应答判断；可取消“RS-485 回显”</source>
        <translation>Does not begin with the request sent: the line does not seem to echo; judged as the reply. You may untick “RS-485 echo”</translation>
    </message>
</context>
<context>
    <name>Requests</name>
    <message>
        <source>等待响应中...(如果3秒内未响应，请检查命令或硬件！)</source>
        <translation>Waiting for the reply... (if none comes within 3 s, check the command or the hardware!)</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>读取总数“%1”不是数字，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is not a number; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”超过 %2，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is above %2; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”多于上次读取（%2#设备,通道%3）返回的 %4 个序列号</source>
        <translation>Read count &quot;%1&quot; is more than the %4 serial numbers the last read (device %2, channel %3) returned</translation>
    </message>
</context>
<context>
    <name>ScanPlan</name>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是整数，未开始搜索。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a whole number; the scan did not start.</translation>
    </message>
    <message>
        <source>%1的值“%2”不在 %3 到 %4 之间，未开始搜索。</source>
        <translation>%1 holds &quot;%2&quot;, which is not between %3 and %4; the scan did not start.</translation>
    </message>
    <message>
        <source>%1的值“%2”大于%3的值“%4”，未开始搜索。</source>
        <translation>%1 holds &quot;%2&quot;, which is greater than &quot;%4&quot; in %3; the scan did not start.</translation>
    </message>
    <message>
        <source>%1一个也未勾选，未开始搜索。</source>
        <translation>No %1 box is ticked; the scan did not start.</translation>
    </message>
    <message>
        <source>异常应答 %1：%2</source>
        <translation>Exception reply %1: %2</translation>
    </message>
    <message>
        <source>读数 %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>地址 %1，%2 bps，剩余约 %3 分 %4 秒</source>
        <translation>Address %1, %2 bps, about %3 min %4 s left</translation>
    </message>
    <message>
        <source>地址 %1，%2 bps，剩余约 %3 秒</source>
        <translation>Address %1, %2 bps, about %3 s left</translation>
    </message>
</context>
<context>
    <name>ScanWindow</name>
    <message>
        <source>起始地址</source>
        <translation>From address</translation>
    </message>
    <message>
        <source>结束地址</source>
        <translation>To address</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>搜索模块</source>
        <translation>Scan bus</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>应答时间(ms)</source>
        <translation>Reply time (ms)</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>使用</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>双击一行或按“使用”：串口改用该波特率，设备地址框填入该地址（不保存）</source>
        <translation>Double-click a row or press &quot;Use&quot;: the port takes its baud rate, the device address boxes its address (not saved)</translation>
    </message>
    <message>
        <source>搜索顺序（按勾选先后）：无</source>
        <translation>Scan order (as ticked): none</translation>
    </message>
    <message>
        <source>搜索顺序（按勾选先后）：%1</source>
        <translation>Scan order (as ticked): %1</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>串口未打开，未开始搜索：请先在“串口设置”中打开端口。</source>
        <translation>The serial port is not open, so the scan did not start: open the port first (&quot;Open port&quot;).</translation>
    </message>
    <message>
        <source>搜索完成：找到 %1 个模块</source>
        <translation>Scan complete; modules found: %1</translation>
    </message>
    <message>
        <source>已停止：找到 %1 个模块</source>
        <translation>Stopped; modules found: %1</translation>
    </message>
    <message>
        <source>串口已关闭，搜索中止：找到 %1 个模块</source>
        <translation>Port closed, scan aborted; modules found: %1</translation>
    </message>
</context>
<context>
    <name>SensorPage</name>
    <message>
        <source>状态观察窗</source>
        <translation>Observation window</translation>
    </message>
    <message>
        <source>清空观察窗</source>
        <translation>Clear window</translation>
    </message>
    <message>
        <source>传感器序列号自动搜索</source>
        <translation>Automatic sensor search</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>自动搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>写传感器序列号</source>
        <translation>Write sensor serial number</translation>
    </message>
    <message>
        <source>位置编号</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>手动读入</source>
        <translation>Read in</translation>
    </message>
    <message>
        <source>操作前请确保传感器已接入到需要操作的设备指定通道</source>
        <translation>First make sure the sensor is attached to the chosen channel of the device.</translation>
    </message>
    <message>
        <source>读传感器序列号</source>
        <translation>Read sensor serial numbers</translation>
    </message>
    <message>
        <source>读取总数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>读序列号</source>
        <translation>Read serials</translation>
    </message>
    <message>
        <source>保存序列号</source>
        <translation>Save serials</translation>
    </message>
    <message>
        <source>批量导入序列号到设备</source>
        <translation>Batch import of serial numbers to the device</translation>
    </message>
    <message>
        <source>序列号校对窗口</source>
        <translation>Serial number check</translation>
    </message>
    <message>
        <source>64位一线传感器序列号</source>
        <translation>64-bit 1-Wire serial no.</translation>
    </message>
    <message>
        <source>(十六进制)</source>
        <translation>(hex)</translation>
    </message>
    <message>
        <source>传感器序号</source>
        <translation>Sensor no.</translation>
    </message>
    <message>
        <source>定时时长</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>从文件导入</source>
        <translation>Import file</translation>
    </message>
    <message>
        <source>第一个</source>
        <translation>First</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>自动导入</source>
        <translation>Auto import</translation>
    </message>
    <message>
        <source>停止导入</source>
        <translation>Stop import</translation>
    </message>
    <message>
        <source>“64位一线传感器序列号”第 %1 个字节</source>
        <translation>byte %1 of the &quot;64-bit 1-Wire serial no.&quot;</translation>
    </message>
</context>
<context>
    <name>SerialLog</name>
    <message>
        <source>%1#设备下：</source>
        <translation>Device %1:</translation>
    </message>
    <message>
        <source>通道%1 发现传感器个数为：%2</source>
        <translation>Channel %1 sensors found: %2</translation>
    </message>
    <message>
        <source>%1#设备,通道%2下：</source>
        <translation>Device %1, channel %2:</translation>
    </message>
    <message>
        <source>&quot;%1&quot;  [无效]</source>
        <translation>&quot;%1&quot;  [invalid]</translation>
    </message>
    <message>
        <source>通道 %1 编号%2 -&gt;序列号：识别  [成功]</source>
        <translation>Channel %1 position %2 -&gt; serial number: identification  [OK]</translation>
    </message>
    <message>
        <source>通道 %1 编号%2 -&gt;序列号：识别  [失败]</source>
        <translation>Channel %1 position %2 -&gt; serial number: identification  [failed]</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [成功]</source>
        <translation>Written to channel %1 position %2 [OK]</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [失败] 设备中存储为&quot;%3&quot;</source>
        <translation>Written to channel %1 position %2 [failed], the device holds &quot;%3&quot;</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [失败]</source>
        <translation>Written to channel %1 position %2 [failed]</translation>
    </message>
    <message>
        <source>本次共导入%1个序列号</source>
        <translation>%1 serial numbers imported</translation>
    </message>
    <message>
        <source>&quot;%1&quot; [无效]</source>
        <translation>&quot;%1&quot; [invalid]</translation>
    </message>
    <message>
        <source>导入到 %1通道 %2#位置 [失败] 应答所示位置为 %3#</source>
        <translation>Written to channel %1 position %2 [failed], the reply names position %3</translation>
    </message>
    <message>
        <source>第 %1 个（应为 %2）</source>
        <translation>entry %1 (should be %2)</translation>
    </message>
    <message>
        <source>校验字节错误（应为前七个字节的 CRC-8）：%1</source>
        <translation>Wrong check byte (the CRC-8 of the first seven bytes): %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>重复：第 %1 个</source>
        <translation>Same serial number: entries %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>当前用户没有使用 %1 的权限（%2）。在 Debian 上，串口设备归 %3 组使用：请执行 sudo adduser $USER %3 加入该组，然后注销并重新登录。</source>
        <translation>The current user may not use %1 (%2). On Debian, serial devices belong to the group %3: run sudo adduser $USER %3 to join it, then log out and log in again.</translation>
    </message>
    <message>
        <source>设备已从系统中移除</source>
        <translation>the device was removed from the system</translation>
    </message>
    <message>
        <source>设备已不可用</source>
        <translation>the device is no longer usable</translation>
    </message>
    <message>
        <source>无法再从设备读取数据</source>
        <translation>nothing more can be read from the device</translation>
    </message>
</context>
<context>
    <name>SerialReading</name>
    <message>
        <source>还没有完整读取过序列号，文件未保存。</source>
        <translation>No serial numbers have been read whole yet; the file was not saved.</translation>
    </message>
    <message>
        <source>文件 %1 已存在，要替换它吗？</source>
        <translation>The file %1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>序列号文件 %1 无法写入：%2</source>
        <translation>Cannot write the serial-number file %1: %2</translation>
    </message>
    <message>
        <source>“自动导入”正在写入已导入的序列号，不能导入文件；请等它结束或先按“停止导入”。</source>
        <translation>&quot;Auto import&quot; is writing the imported serial numbers, so no file can be imported now. Wait until it ends or press &quot;Stop import&quot; first.</translation>
    </message>
    <message>
        <source>序列号文件 (*.txt);;所有文件（*） (*)</source>
        <translation>Serial-number files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是数字，应答未显示。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number; the reply was not shown.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是整数，文件未保存。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a whole number; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”不是数字，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is not a number; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”超过 %2，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is above %2; the file was not saved.</translation>
    </message>
    <message>
        <source>读取总数“%1”多于上次读取（%2#设备,通道%3）返回的 %4 个序列号，文件未保存。</source>
        <translation>Read count &quot;%1&quot; is more than the %4 serial numbers the last read (device %2, channel %3) returned; the file was not saved.</translation>
    </message>
</context>
<context>
    <name>SerialWriting</name>
    <message>
        <source>请指定正确的模块及通道编号</source>
        <translation>Please give a valid module and channel number.</translation>
    </message>
    <message>
        <source>导入的第 %1 个序列号“%2”不足八个字节，未写入。</source>
        <translation>Imported serial number %1 &quot;%2&quot; has fewer than eight bytes; it was not written.</translation>
    </message>
    <message>
        <source>串口 %1未打开，“自动导入”已停止，序列号未写入。请先打开端口。</source>
        <translation>Port %1 is not open: &quot;Auto import&quot; has stopped and the serial number was not written. Open the port first.</translation>
    </message>
    <message>
        <source>串口 %1未打开，序列号未写入。请先打开端口。</source>
        <translation>Port %1 is not open: the serial number was not written. Open the port first.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 00 到 FF 的十六进制数，命令未发送。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a hexadecimal number from 00 to FF; the command was not sent.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 0 或以上的数字，命令未发送。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number of 0 or more; the command was not sent.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 1 到 2147483647 之间的毫秒数，批量导入未开始。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number of milliseconds from 1 to 2147483647; the batch import did not start.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 0 或以上的数字。</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number of 0 or more.</translation>
    </message>
    <message>
        <source>要写入的序列号“%1”的校验字节（第 8 字节）是 %2，按前七个字节应为 %3：模块得到这个序列号将找不到它的传感器。仍要写入吗？</source>
        <translation>The check byte (byte 8) of serial number &quot;%1&quot; is %2; its first seven bytes give %3. A module given this serial number will not find its sensor. Write it all the same?</translation>
    </message>
    <message>
        <source>导入的序列号中有校验字节错误的：%1。模块得到这样的序列号将找不到它的传感器。仍要开始“自动导入”吗？</source>
        <translation>Imported serial numbers with a wrong check byte: %1. A module given such a serial number will not find its sensor. Start &quot;Auto import&quot; all the same?</translation>
    </message>
</context>
<context>
    <name>SettingsFiles</name>
    <message>
        <source>串口号</source>
        <translation>Port number</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>应答超时</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>RS-485 回显</source>
        <translation>RS-485 echo</translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>通道数</source>
        <translation>Channel count</translation>
    </message>
    <message>
        <source>每个通道支持传感器数</source>
        <translation>Sensors per channel</translation>
    </message>
    <message>
        <source>模块总数</source>
        <translation>Module count</translation>
    </message>
    <message>
        <source>按线路速度</source>
        <translation>At line speed</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 第%2项（%3） 缺失</source>
        <translation>%1 field %2 (%3) is missing</translation>
    </message>
    <message>
        <source>%1 第%2项（%3） 的内容“%4”不是整数</source>
        <translation>%1 field %2 (%3) holds &quot;%4&quot;, which is not a whole number</translation>
    </message>
    <message>
        <source>%1 第%2项（%3） 的值 %4 超出范围 %5 到 %6</source>
        <translation>%1 field %2 (%3): the value %4 is outside the range %5 to %6</translation>
    </message>
    <message>
        <source>是文件夹，不是普通文件</source>
        <translation>a folder, not a regular file</translation>
    </message>
    <message>
        <source>是命名管道（FIFO），不是普通文件</source>
        <translation>a named pipe (FIFO), not a regular file</translation>
    </message>
    <message>
        <source>是设备，不是普通文件</source>
        <translation>a device, not a regular file</translation>
    </message>
    <message>
        <source>是套接字，不是普通文件</source>
        <translation>a socket, not a regular file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>记录间隔</source>
        <translation>Log interval</translation>
    </message>
</context>
<context>
    <name>StatusPanelView</name>
    <message>
        <source>数据采集通讯状态指示</source>
        <translation>Acquisition and communication status</translation>
    </message>
    <message>
        <source>命令执行状态</source>
        <translation>Command status</translation>
    </message>
    <message>
        <source>发送命令:</source>
        <translation>Request:</translation>
    </message>
    <message>
        <source>通信监视</source>
        <translation>Line traffic</translation>
    </message>
</context>
<context>
    <name>StatusPresenter</name>
    <message>
        <source>%1 …（共 %2 字节）</source>
        <translation>%1 … (%2 bytes in all)</translation>
    </message>
    <message>
        <source>端口已关闭，未等到完整应答。</source>
        <translation>The port was closed before a complete reply came.</translation>
    </message>
    <message>
        <source>%1 毫秒内未收到完整应答，请检查命令或硬件。</source>
        <translation>No complete reply within %1 ms; check the command or the hardware.</translation>
    </message>
    <message>
        <source>超时之后才到的应答（属于此前已超时的请求），未采用。模块答得慢时可把“应答超时”设得更长。</source>
        <translation>A reply that came after the time-out (of a request that had timed out): not used. For a slow module, set a longer “Timeout”.</translation>
    </message>
    <message>
        <source>站号 %1 的完整帧，不是所问站号 %2 的应答，未采用：线路上另有模块，或地址不对？</source>
        <translation>A whole frame of station %1, not a reply of station %2 asked: not used. Another module on the line, or the wrong address?</translation>
    </message>
    <message>
        <source>应答之后又来的字节，未采用</source>
        <translation>Bytes after the reply: not used</translation>
    </message>
    <message>
        <source>线路回显：收到的是所发请求本身，未当作应答。请勾选“RS-485 回显”。</source>
        <translation>Line echo: what came is the request sent, not taken for the reply. Tick “RS-485 echo”.</translation>
    </message>
    <message>
        <source>已勾选“RS-485 回显”，但收到的开头不是所发请求：线路似乎不回显，已按应答判断。</source>
        <translation>“RS-485 echo” is ticked, but what came does not begin with the request sent: the line does not seem to echo; judged as the reply.</translation>
    </message>
</context>
<context>
    <name>TcpAddress</name>
    <message>
        <source>不以 tcp:// 开头</source>
        <translation>it does not begin with tcp://</translation>
    </message>
    <message>
        <source>IPv6 地址缺少右方括号“]”</source>
        <translation>the IPv6 address lacks its closing bracket &quot;]&quot;</translation>
    </message>
    <message>
        <source>“[%1]”不是有效的 IPv6 地址</source>
        <translation>&quot;[%1]&quot; is no valid IPv6 address</translation>
    </message>
    <message>
        <source>缺少端口号（tcp://主机:端口）</source>
        <translation>the port number is missing (tcp://host:port)</translation>
    </message>
    <message>
        <source>缺少主机名或地址</source>
        <translation>the host name or address is missing</translation>
    </message>
    <message>
        <source>IPv6 地址须写在方括号中，如 tcp://[::1]:4001</source>
        <translation>an IPv6 address goes in brackets, as in tcp://[::1]:4001</translation>
    </message>
    <message>
        <source>“%1”不是有效的 IPv4 地址</source>
        <translation>&quot;%1&quot; is no valid IPv4 address</translation>
    </message>
    <message>
        <source>“%1”不是有效的主机名</source>
        <translation>&quot;%1&quot; is no valid host name</translation>
    </message>
    <message>
        <source>端口号“%1”不是 1 到 65535 之间的整数</source>
        <translation>the port number &quot;%1&quot; is no whole number from 1 to 65535</translation>
    </message>
</context>
<context>
    <name>TcpPort</name>
    <message>
        <source>%1 毫秒内未建立连接（主机无应答）</source>
        <translation>no connection within %1 ms (the host does not answer)</translation>
    </message>
    <message>
        <source>串口服务器关闭了连接</source>
        <translation>the serial device server closed the connection</translation>
    </message>
</context>
<context>
    <name>TrafficLog</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Dir.</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>应答用时(ms)</source>
        <translation>Reply time (ms)</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>异常 %1：%2</source>
        <translation>Exception %1: %2</translation>
    </message>
    <message>
        <source>应答不完整</source>
        <translation>Incomplete reply</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>未写出：%1</source>
        <translation>Not written: %1</translation>
    </message>
    <message>
        <source>端口已关闭：无应答</source>
        <translation>Port closed: no reply</translation>
    </message>
    <message>
        <source>端口已关闭：应答不完整</source>
        <translation>Port closed: incomplete reply</translation>
    </message>
    <message>
        <source>超时：无应答</source>
        <translation>Timeout: no reply</translation>
    </message>
    <message>
        <source>超时：应答不完整</source>
        <translation>Timeout: incomplete reply</translation>
    </message>
    <message>
        <source>多余字节：没有等待应答的请求</source>
        <translation>Stray bytes: no request awaits a reply</translation>
    </message>
    <message>
        <source>多余字节：%1</source>
        <translation>Stray bytes: %1</translation>
    </message>
    <message>
        <source>回显：所发请求本身</source>
        <translation>Echo: the request itself</translation>
    </message>
    <message>
        <source>发</source>
        <translation>Tx</translation>
    </message>
    <message>
        <source>收</source>
        <translation>Rx</translation>
    </message>
    <message>
        <source>迟到应答：请求超时之后才到，未采用</source>
        <translation>Late reply: came after its request had timed out; not used</translation>
    </message>
</context>
<context>
    <name>TrendSeries</name>
    <message>
        <source>地址%1 通道%2-传感器%3</source>
        <translation>Addr. %1 ch. %2 sensor %3</translation>
    </message>
    <message>
        <source>通道%1-传感器%2</source>
        <translation>Ch. %1 sensor %2</translation>
    </message>
</context>
<context>
    <name>TrendWindow</name>
    <message>
        <source>10分钟</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>1小时</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>温度趋势</source>
        <translation>Temperature trend</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Time span</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>模块 %1</source>
        <translation>Module %1</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>已保存图片：%1</source>
        <translation>Picture saved: %1</translation>
    </message>
    <message>
        <source>图片未保存：%1</source>
        <translation>Picture not saved: %1</translation>
    </message>
    <message>
        <source>无法保存图片 %1：%2</source>
        <translation>Cannot save the picture %1: %2</translation>
    </message>
</context>
</TS>
