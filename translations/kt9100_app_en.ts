<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AboutPage</name>
    <message>
        <source>本软件配合KT9100B多通道温度采集模块使用。软件基于标准MODBUS-RTU协议，也可用于其他采用该协议的模块和仪表。</source>
        <translation>This software works with the KT9100B multi-channel temperature acquisition module. Built on the standard MODBUS-RTU protocol, it also serves other modules and instruments using it.</translation>
    </message>
    <message>
        <source>网址：%1</source>
        <translation>Web: %1</translation>
    </message>
    <message>
        <source>电话：请经项目主页联系</source>
        <translation>Phone: please contact us through the homepage</translation>
    </message>
    <message>
        <source>电话：%1</source>
        <translation>Phone: %1</translation>
    </message>
    <message>
        <source>KT9100工具项目组 版权所有</source>
        <translation>KT9100 tool project team. All rights reserved.</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>程序文件夹：%1</source>
        <translation>Program folder: %1</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>界面语言，下次启动时生效</source>
        <translation>The interface language; a change takes effect at the next start</translation>
    </message>
    <message>
        <source>界面语言的选择无法保存到 %1：%2</source>
        <translation>The language choice could not be saved to %1: %2</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>下次启动时，界面语言为“%1”。</source>
        <translation>The interface will be in %1 from the next start.</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsSave</name>
    <message>
        <source>模块通道数最大为1，最大为10，请检查后再保存</source>
        <translation>The channel count of a module must be from 1 to 10. Please check it before saving.</translation>
    </message>
    <message>
        <source>设备地址最小值为1，最大为250，请检查后再保存</source>
        <translation>The device address must be from 1 to 250. Please check it before saving.</translation>
    </message>
    <message>
        <source>一个通道最多接传感器数为160，最少为1，请检查后再保存</source>
        <translation>A channel takes from 1 to 160 sensors. Please check before saving.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是数字，请检查后再保存</source>
        <translation>%1 holds &quot;%2&quot;, which is not a number. Please check it before saving.</translation>
    </message>
    <message>
        <source>%1的值 %2 超出 -32768 到 32767，请检查后再保存</source>
        <translation>The value %2 of %1 is outside -32768 to 32767. Please check it before saving.</translation>
    </message>
    <message>
        <source>模块设置无法保存到 ModSet.set：%1</source>
        <translation>The module settings could not be saved to ModSet.set: %1</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>设备初始设置保存成功</source>
        <translation>The module defaults have been saved.</translation>
    </message>
    <message>
        <source>保存的设置在下次启动时生效；“巡检全部模块”勾选时即取用“设备地址”和“模块总数”框中的值。</source>
        <translation>The saved settings take effect at the next start; &quot;Poll all&quot; takes the values of &quot;Address&quot; and &quot;Module count&quot; as soon as it is ticked.</translation>
    </message>
    <message>
        <source>%1的内容“%2”不是 0 到 32767 之间的整数（秒），请检查。</source>
        <translation>%1 holds “%2”, not a whole number of seconds from 0 to 32767: please check it.</translation>
    </message>
    <message>
        <source>模块设置</source>
        <translation>Module settings</translation>
    </message>
    <message>
        <source>默认操作设备地址</source>
        <translation>Default address</translation>
    </message>
    <message>
        <source>模块总数</source>
        <translation>Module count</translation>
    </message>
    <message>
        <source>检测系统中存储的模块总数，本设置表示检测循环中，被检测到的模块总数</source>
        <translation>The number of modules in the system: how many modules a polling cycle detects.</translation>
    </message>
    <message>
        <source>通道数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>每个模块包含通道数，KT9100B共10通道，使用几通道，此处可输入几</source>
        <translation>The channels of each module: the KT9100B has 10; enter how many are in use.</translation>
    </message>
    <message>
        <source>每个通道支持传感器数</source>
        <translation>Sensors per channel</translation>
    </message>
    <message>
        <source>记录间隔</source>
        <translation>Log interval</translation>
    </message>
    <message>
        <source>秒，读数记录每隔多久记一遍；0 为每遍都记</source>
        <translation>s between the passes the readings log keeps; 0: every pass</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>SerialPanel</name>
    <message>
        <source>COM%1（%2）</source>
        <translation>COM%1 (%2)</translation>
    </message>
    <message>
        <source>%1（波特率由串口服务器设定）</source>
        <translation>%1 (baud rate set by the server)</translation>
    </message>
    <message>
        <source>正在连接 %1 …</source>
        <translation>Connecting to %1 …</translation>
    </message>
    <message>
        <source>正在连接串口服务器 %1，连接后才能发送。</source>
        <translation>Connecting to the serial device server %1; requests can be sent once connected.</translation>
    </message>
    <message>
        <source>端口未打开：串口服务器 %1 已断开，等待重新接入</source>
        <translation>Port not open: server %1 lost, awaiting its return</translation>
    </message>
    <message>
        <source>端口未打开：串口服务器 %1 已断开，接回后自动重新打开；也可在“仪器设置”页点击“打开端口”。</source>
        <translation>Port not open: the serial device server %1 was disconnected. The connection is made again as soon as it returns; or click &quot;Open port&quot; on page &quot;Instrument settings&quot;.</translation>
    </message>
    <message>
        <source>端口未打开</source>
        <translation>Port not open</translation>
    </message>
    <message>
        <source>端口未打开，请先在“仪器设置”页点击“打开端口”。</source>
        <translation>The port is not open. First click &quot;Open port&quot; on page &quot;Instrument settings&quot;.</translation>
    </message>
    <message>
        <source>串口服务器 %1 已重新接入，连接已恢复。</source>
        <translation>The serial device server %1 is back; the connection has been made again.</translation>
    </message>
    <message>
        <source>波特率由串口服务器设定</source>
        <translation>The serial device server sets the baud rate</translation>
    </message>
    <message>
        <source>请检查串口端口,串口端口%1无法打开!</source>
        <translation>Please check the serial port: serial port %1 cannot be opened!</translation>
    </message>
    <message>
        <source>comm.set 中的串口号 %1 不在端口列表（COM1 到 COM%2）中：请在“仪器设置”页选择串口，点击“打开端口”，再点击“保存设置”。</source>
        <translation>The port number %1 in comm.set is not in the port list (COM1 to COM%2): choose a port on page &quot;Instrument settings&quot;, click &quot;Open port&quot;, then &quot;Save&quot;.</translation>
    </message>
    <message>
        <source>设备不存在（%1）</source>
        <translation>the device does not exist (%1)</translation>
    </message>
    <message>
        <source>COM%1 即设备 %2，无法打开：%3</source>
        <translation>COM%1 is the device %2, which cannot be opened: %3</translation>
    </message>
    <message>
        <source>也可在“仪器设置”页选择其他串口，点击“打开端口”。</source>
        <translation>Or choose another port on page &quot;Instrument settings&quot; and click &quot;Open port&quot;.</translation>
    </message>
    <message>
        <source>无法连接 %1：%2</source>
        <translation>Cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>“波特率”的内容“%1”不是 1 到 32767 之间的整数，端口未改动，设置未保存。</source>
        <translation>&quot;Baud rate&quot; holds &quot;%1&quot;, which is not a whole number from 1 to 32767. The port was not changed and the settings were not saved.</translation>
    </message>
    <message>
        <source>“应答超时”的内容“%1”不是 1 到 32767 之间的整数（毫秒），端口未改动，设置未保存。</source>
        <translation>&quot;Timeout&quot; holds &quot;%1&quot;, which is not a whole number of milliseconds from 1 to 32767. The port was not changed and the settings were not saved.</translation>
    </message>
    <message>
        <source>串口不接受波特率 %1，端口未打开，设置未保存。</source>
        <translation>The serial port does not take the baud rate %1. The port was not opened and the settings were not saved.</translation>
    </message>
    <message>
        <source>正在连接串口服务器 %1 …</source>
        <translation>Connecting to the serial device server %1 …</translation>
    </message>
    <message>
        <source>已连接串口服务器 %1。</source>
        <translation>Connected to the serial device server %1.</translation>
    </message>
    <message>
        <source>已打开串口 %1，%2 bps。</source>
        <translation>Serial port %1 opened, %2 bps.</translation>
    </message>
    <message>
        <source>串口设置未保存。</source>
        <translation>The port settings were not saved.</translation>
    </message>
    <message>
        <source>所选的串行端口已被其他设备所使用!</source>
        <translation>The chosen serial port is in use by another device!</translation>
    </message>
    <message>
        <source>系统信息</source>
        <translation>System information</translation>
    </message>
    <message>
        <source>已取消连接串口服务器 %1。</source>
        <translation>Connecting to the serial device server %1 was cancelled.</translation>
    </message>
    <message>
        <source>已断开与串口服务器 %1 的连接。</source>
        <translation>Disconnected from the serial device server %1.</translation>
    </message>
    <message>
        <source>已关闭串口 %1。</source>
        <translation>Serial port %1 closed.</translation>
    </message>
    <message>
        <source>串口设置无法保存到 comm.set：%1</source>
        <translation>The port settings could not be saved to comm.set: %1</translation>
    </message>
    <message>
        <source>串口设置保存成功</source>
        <translation>The port settings have been saved.</translation>
    </message>
    <message>
        <source>与串口服务器 %1 的连接已断开，端口已关闭：%2</source>
        <translation>The connection to the serial device server %1 was lost and the port has been closed: %2</translation>
    </message>
    <message>
        <source>comm.set 第%1项（串口服务器） 的内容“%2”不是串口服务器地址（%3）</source>
        <translation>comm.set field %1 (Serial device server) holds &quot;%2&quot;, which is not a serial device server address (%3)</translation>
    </message>
    <message>
        <source>串口服务器（RTU over TCP）：%1</source>
        <translation>Serial device server (RTU over TCP): %1</translation>
    </message>
    <message>
        <source>端口未打开：%1已断开，等待重新接入</source>
        <translation>Port not open: %1 lost, awaiting its return</translation>
    </message>
    <message>
        <source>端口未打开：%1已断开，接回后自动重新打开；也可在“仪器设置”页点击“打开端口”。</source>
        <translation>Port not open: %1 was disconnected. The port opens again by itself once the device is back; or click &quot;Open port&quot; on page &quot;Instrument settings&quot;.</translation>
    </message>
    <message>
        <source>串口 %1已重新接入，端口已按 %2 bps 重新打开。</source>
        <translation>The serial port %1 is back; the port has been opened again at %2 bps.</translation>
    </message>
    <message>
        <source>串口 %1无法打开：%2</source>
        <translation>The serial port %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>请在“仪器设置”页的端口列表中选择串口，点击“打开端口”，再点击“保存设置”。</source>
        <translation>Choose a port in the port list of page &quot;Instrument settings&quot;, click &quot;Open port&quot;, then &quot;Save settings&quot;.</translation>
    </message>
    <message>
        <source>模块接在其他设备上（如 USB 转串口）时，请在“仪器设置”页的端口列表中选择它（列在 COM25 之后，如 /dev/ttyUSB0），或输入设备路径，点击“打开端口”，再点击“保存设置”。</source>
        <translation>When the module is on another device (such as a USB serial adapter), choose it in the port list of page &quot;Instrument settings&quot; (listed after COM25, such as /dev/ttyUSB0) or type its path, click &quot;Open port&quot;, then &quot;Save settings&quot;.</translation>
    </message>
    <message>
        <source>“串口号”的内容“%1”不是有效的串口服务器地址：%2。请按 tcp://主机:端口 输入，如 tcp://192.168.1.20:4001 或 tcp://[::1]:4001。端口未改动，设置未保存。</source>
        <translation>&quot;Port&quot; holds &quot;%1&quot;, which is not a valid serial device server address: %2. Type it as tcp://host:port, such as tcp://192.168.1.20:4001 or tcp://[::1]:4001. The port was left as it was and the settings were not saved.</translation>
    </message>
    <message>
        <source>“串口号”的内容“%1”不在列表中：请选择 COM1 到 COM25 中的一个或列表中的串口设备、串口服务器，或输入设备路径（如 /dev/ttyUSB0）或 tcp://主机:端口（如 tcp://192.168.1.20:4001）。端口未改动，设置未保存。</source>
        <translation>&quot;Port&quot; holds &quot;%1&quot;, which is not in the list: choose one of COM1 to COM25, a serial device or a serial device server of the list, or type a device path (such as /dev/ttyUSB0) or tcp://host:port (such as tcp://192.168.1.20:4001). The port was left as it was and the settings were not saved.</translation>
    </message>
    <message>
        <source>串口 %1已断开，端口已关闭：%2</source>
        <translation>The serial port %1 was disconnected and the port has been closed: %2</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>串口设置</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>串口号</source>
        <translation>Port</translation>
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
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>RS-485 回显</source>
        <translation>RS-485 echo</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>关闭端口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>StartupSettings</name>
    <message>
        <source>设置文件有误，以下各项未能使用，程序沿用原有值：
%1</source>
        <translation>The settings files are faulty. These items could not be used; the program keeps the values it held:
%1</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
</context>
<context>
    <name>TrafficWindow</name>
    <message>
        <source>通信监视</source>
        <translation>Traffic monitor</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>请求：%1</source>
        <translation>Requests: %1</translation>
    </message>
    <message>
        <source>应答：%1</source>
        <translation>Replies: %1</translation>
    </message>
    <message>
        <source>CRC 错误：%1</source>
        <translation>CRC errors: %1</translation>
    </message>
    <message>
        <source>异常：%1</source>
        <translation>Exceptions: %1</translation>
    </message>
    <message>
        <source>超时：%1</source>
        <translation>Time-outs: %1</translation>
    </message>
    <message>
        <source>其他结束：%1</source>
        <translation>Other ends: %1</translation>
    </message>
    <message>
        <source>迟到应答：%1</source>
        <translation>Late replies: %1</translation>
    </message>
    <message>
        <source>扫描探测：%1（有应答 %2）</source>
        <translation>Scan probes: %1 (%2 answered)</translation>
    </message>
    <message>
        <source>多余字节：%1</source>
        <translation>Stray bytes: %1</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>通信记录无法保存到 %1：%2</source>
        <translation>The traffic record could not be saved to %1: %2</translation>
    </message>
    <message>
        <source>系统提示</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>通信记录已保存到 %1</source>
        <translation>The traffic record has been saved to %1</translation>
    </message>
    <message>
        <source>请求：发出的请求（不含扫描探测），每个请求只以下面一种方式结束一次：
&#x3000;应答：在超时之前收到并判定的应答，不论完整、异常、CRC 错误或不完整；
&#x3000;&#x3000;CRC 错误、异常：应答中的这两种，已计入“应答”；
&#x3000;超时：超时之前未收到完整应答；
&#x3000;其他结束：端口未接受全部字节，或等待应答时端口关闭。
请求 = 应答 + 超时 + 其他结束；正在等待应答的请求尚未计入右边。
迟到应答：请求超时之后才到的应答，不计入上式，也不采用。
扫描探测：搜索模块时发出的探测，单独计数，括号内为按时应答的个数。
多余字节：不属于任何请求的字节数（每个字节计一次，包括应答之后又来的帧）。
线路回显（RS-485 回显）照常记录在列表中，不计入以上各项。</source>
        <translation>Requests: the requests sent (scan probes not included); each ends once, in one of these ways:
    Replies: a reply received and judged before the time-out, whether whole, an exception, a CRC error or incomplete;
        CRC errors, Exceptions: these two kinds of reply, counted among the replies too;
    Time-outs: no whole reply before the time-out;
    Other ends: the port did not take all bytes, or the port closed while a reply was awaited.
Requests = Replies + Time-outs + Other ends; a request whose reply is awaited is not yet counted on the right.
Late replies: replies that came after their request had timed out; not in the sum, and never used.
Scan probes: the probes of the module scan, counted apart; in brackets how many were answered in time.
Stray bytes: how many bytes belong to no request (each byte counted once, frames after a reply included).
The line echo (RS-485 echo) is listed as usual and counted in none of these.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>%1-KT9100工具项目组</source>
        <translation>%1 - KT9100 tool project team</translation>
    </message>
    <message>
        <source>%1-KT9100工具项目组 服务电话：%2</source>
        <translation>%1 - KT9100 tool project team, service phone: %2</translation>
    </message>
    <message>
        <source>数据查询</source>
        <translation>Data query</translation>
    </message>
    <message>
        <source>传感器操作</source>
        <translation>Sensor operations</translation>
    </message>
    <message>
        <source>仪器设置</source>
        <translation>Instrument settings</translation>
    </message>
    <message>
        <source>关于软件</source>
        <translation>About</translation>
    </message>
</context>
</TS>
