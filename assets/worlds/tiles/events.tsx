<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="events" tilewidth="16" tileheight="16" tilecount="47" columns="8">
 <image source="events.png" width="128" height="96"/>
 <tile id="0">
  <properties>
   <property name="core" value="start"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="core" value="start2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="effect" value="torch"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="effect" value="drool"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="effect" value="candles"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="effect" value="eyes"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="effect" value="potion"/>
   <property name="id" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="effect" value="potion"/>
   <property name="id" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="monster" value="zombie"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="jar" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="button" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="button" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="button" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="gate" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="gate" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="gate" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="lever" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="lever" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="lever" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="hatch" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="hatch" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="hatch" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="core" value="end"/>
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="core" value="end_door"/>
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="gem" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="gem" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="26">
  <properties>
   <property name="gem" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="gem" type="int" value="4"/>
  </properties>
 </tile>
 <tile id="28">
  <properties>
   <property name="gem" type="int" value="5"/>
  </properties>
 </tile>
 <tile id="29">
  <properties>
   <property name="key" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="30">
  <properties>
   <property name="monster" value="slime"/>
  </properties>
 </tile>
 <tile id="31">
  <properties>
   <property name="monster" value="fleye"/>
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="monster" value="gemeater"/>
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="gem" type="int" value="2"/>
   <property name="key" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="treadmill" value="up"/>
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="treadmill" value="down"/>
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="treadmill" value="left"/>
  </properties>
 </tile>
 <tile id="37">
  <properties>
   <property name="treadmill" value="right"/>
  </properties>
 </tile>
 <tile id="38">
  <properties>
   <property name="base" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="39">
  <properties>
   <property name="teleporter" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="40">
  <properties>
   <property name="base" type="bool" value="true"/>
   <property name="jar" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="41">
  <properties>
   <property name="treadmill" value="up"/>
   <property name="jar" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="42">
  <properties>
   <property name="treadmill" value="down"/>
   <property name="jar" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="43">
  <properties>
   <property name="treadmill" value="left"/>
   <property name="jar" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="44">
  <properties>
   <property name="treadmill" value="right"/>
   <property name="jar" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="45">
  <properties>
   <property name="conversation" value="hero_greeting"/>
   <property name="npc" value="hero"/>
  </properties>
 </tile>
 <tile id="46">
  <properties>
   <property name="conversation" value="kim_ring"/>
   <property name="npc" value="kim"/>
  </properties>
 </tile>
</tileset>
